// FrustumRayDepthEffect: the rays to the far plane's corners from the camera's clip distances,
// field of view, aspect and orientation, the material's parameters, and the corner quad.
#include "frustum_ray_depth_effect.h"

#include "engine_stubs.h"
#include "screen_effect_draw.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// A two-component vector (x, y, 0, 0) built in a zero-filled variable.
Vector4 Pair(Frame& f, float x, float y) {
  // Vector4_ctor2 writes through an address, so the vector lives in frame memory and is read back
  // from there.
  const uint32_t v = f.AllocValue(Vector4{});
  stub::Vector4_ctor2(f, v, x, y);
  return *gref<Vector4>(v);
}

}  // namespace

// The four camera values set here last only until the first render, which overwrites them before
// use. rangeBase, shader and material are not assigned here.
void FrustumRayDepthEffect_ctor(Frame& f, gref<FrustumRayDepthEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->quadPass = 0;
  self->cameraNear = SlotFloat(f, kFrdNearDefault);
  self->cameraFar = SlotFloat(f, kFrdFarDefault);
  self->cameraFieldOfView = SlotFloat(f, kFrdFieldOfViewDefault);
  self->cameraAspect = SlotFloat(f, kFrdAspectDefault);
  self->distanceOffset = SlotFloat(f, kFrdDistanceOffsetDefault);
  self->amount = SlotFloat(f, kFrdAmountDefault);
  self->rangeSize = SlotFloat(f, kFrdRangeSizeDefault);
  self->effectColour = stub::Color_get_black(f);
}

void FrustumRayDepthEffect_ScriptBody(Frame&, gref<FrustumRayDepthEffect>) {}

// Passes the current material in along with the shader and stores whatever comes back, because
// Start and every render both run this step.
void FrustumRayDepthEffect_CreateMaterials(Frame& f, gref<FrustumRayDepthEffect> self) {
  self->material = gref<Object>(EffectMaterial(f, self.address, self->shader.get().address,
                                               self->material.get().address));
}

void FrustumRayDepthEffect_Start(Frame& f, gref<FrustumRayDepthEffect> self) {
  // Goes through the virtual slot, so an override in a derived class is the one that runs, here
  // and in Render.
  script::CallVirtual(f, self, kSlotFrdCreateMaterials);
  EffectSupportCheck(f, self.address, true);
}

// FrustumRayDepthEffect::Enable: bit value 1 into the camera's depth-texture mode.
void FrustumRayDepthEffect_Enable(Frame& f, gref<FrustumRayDepthEffect> self) {
  EffectAddDepthMode(f, self.address, 1);
}

// Builds each corner ray at the near plane, stretches it to the far plane, stores the four as
// matrix rows, fills the material and then draws the quad. The rays are offsets from the camera in
// world axes; the camera's position is passed separately.
void FrustumRayDepthEffect_Render(Frame& f, gref<FrustumRayDepthEffect> self, uint32_t source,
                                  uint32_t destination) {
  // Has to come first: the material field is read further down, after this call may have replaced
  // it.
  script::CallVirtual(f, self, kSlotFrdCreateMaterials);
  const auto camera = [&] { return stub::Component_get_camera(f, self); };
  const auto transform = [&] { return stub::Component_get_transform(f, camera()); };
  self->cameraNear = stub::Camera_get_nearClipPlane(f, camera());
  self->cameraFar = stub::Camera_get_farClipPlane(f, camera());
  self->cameraFieldOfView = stub::Camera_get_fieldOfView(f, camera());
  self->cameraAspect = stub::Camera_get_aspect(f, camera());
  // The identity is only a starting value, since the loop over the rows below replaces all four.
  const uint32_t rays = f.AllocValue(stub::Matrix4x4_get_identity(f));
  const float h = ToSingle(Widen(self->cameraFieldOfView) * Widen(SlotFloat(f, kFrdAngleFactor)));

  const float near = self->cameraNear;
  // Right times the near distance, times the tangent of the half angle, times the aspect; up
  // the same without the aspect.
  Vector3 right = stub::Vector3_op_MultiplyVectorFloat(f, stub::Transform_get_right(f, transform()),
                                                       near);
  // For example, near 1, a half angle of 45 degrees and aspect 2 give right a length of 1 * 1 * 2
  // = 2 and top a length of 1.
  right = stub::Vector3_op_MultiplyVectorFloat(
      f, right, stub::Mathf_Tan(f, ToSingle(Widen(h) * Widen(SlotFloat(f, kFrdHorizontalHalf)))));
  right = stub::Vector3_op_MultiplyVectorFloat(f, right, self->cameraAspect);
  Vector3 top = stub::Vector3_op_MultiplyVectorFloat(f, stub::Transform_get_up(f, transform()),
                                                     near);
  top = stub::Vector3_op_MultiplyVectorFloat(
      f, top, stub::Mathf_Tan(f, ToSingle(Widen(h) * Widen(SlotFloat(f, kFrdVerticalHalf)))));
  const auto forward = [&] {
    return stub::Vector3_op_MultiplyVectorFloat(f, stub::Transform_get_forward(f, transform()),
                                                near);
  };
  // Top-left, top-right, bottom-right, bottom-left: rows 0 to 3.
  uint32_t corners[4];
  // The index matters twice: it becomes the matrix row, and the quad's vertices name that row in
  // their z.
  corners[0] = f.AllocValue(stub::Vector3_op_Addition(
      f, stub::Vector3_op_Subtraction(f, forward(), right), top));
  corners[1] = f.AllocValue(stub::Vector3_op_Addition(
      f, stub::Vector3_op_Addition(f, forward(), right), top));
  corners[2] = f.AllocValue(stub::Vector3_op_Subtraction(
      f, stub::Vector3_op_Addition(f, forward(), right), top));
  corners[3] = f.AllocValue(stub::Vector3_op_Subtraction(
      f, stub::Vector3_op_Subtraction(f, forward(), right), top));
  // Similar triangles: a near-plane corner times far / near lies on the far plane. Right, top and
  // forward are perpendicular, so all four corners are equally long and one scale serves. With
  // lengths 2, 1 and 1 and far 100, it is sqrt(6) * 100 = 244.9. It must be taken before the loop
  // below normalises corners[0].
  const float scale = ToSingle(Widen(stub::Vector3_get_magnitude(f, corners[0])) *
                               Widen(self->cameraFar) / Widen(near));
  // Each corner is normalised in place and then lengthened. In the example the forward part
  // becomes 1 / 2.449 * 244.9 = 100, the far distance.
  for (uint32_t& corner : corners) {
    stub::Vector3_Normalize(f, corner);
    *gref<Vector3>(corner) = stub::Vector3_op_MultiplyVectorFloat(f, *gref<Vector3>(corner), scale);
  }
  for (int32_t row = 0; row < 4; ++row) {
    stub::Matrix4x4_SetRow(f, rays, row,
                           stub::Vector4_op_ImplicitVector3(f, *gref<Vector3>(corners[row])));
  }

  const uint32_t material = self->material.get().address;
  stub::Material_SetMatrix(f, material, SlotString(f, kFrdRaysName), *gref<Matrix4x4>(rays));
  // The conversion from Vector3 leaves w at 0.
  stub::Material_SetVector(
      f, material, SlotString(f, kFrdPositionName),
      stub::Vector4_op_ImplicitVector3(f, stub::Transform_get_position(f, transform())));
  // The y part starts from the length of a corner ray, not from the far clip distance: 244.9 with
  // an offset of 5 gives 239.9.
  stub::Material_SetVector(
      f, material, SlotString(f, kFrdDistanceName),
      Pair(f, ToSingle(Widen(SlotFloat(f, kFrdDistanceNumerator)) / Widen(self->distanceOffset)),
           ToSingle(Widen(scale) - Widen(self->distanceOffset))));
  // rangeBase goes in unchanged, while rangeSize enters as a divisor.
  stub::Material_SetVector(
      f, material, SlotString(f, kFrdRangeName),
      Pair(f, self->rangeBase,
           ToSingle(Widen(SlotFloat(f, kFrdRangeNumerator)) / Widen(self->rangeSize))));
  stub::Material_SetFloat(f, material, SlotString(f, kFrdAmountName),
                          ToSingle(Widen(self->amount) * Widen(SlotFloat(f, kFrdAmountFactor))));
  stub::Material_SetColor(f, material, SlotString(f, kFrdColourName), self->effectColour);
  // Comes last because the draw selects the pass, which takes up the material values set above.
  stub::FrustumRayDepthEffect_DrawCornerQuad(f, source, destination, material, self->quadPass);
}

// FrustumRayDepthEffect::DrawCornerQuad: one quad through the given pass over the orthographic
// screen, each vertex's z its corner's row of the ray matrix.
void FrustumRayDepthEffect_DrawCornerQuad(Frame& f, uint32_t source, uint32_t destination,
                                          uint32_t material, int32_t pass) {
  // The destination must be active before the quad is drawn, and it is still the active target on
  // return.
  stub::RenderTexture_set_active(f, destination);
  // Set before Material_SetPass, so that the pass is applied with the source already bound.
  stub::Material_SetTexture(f, material, SlotString(f, kSedTextureName), source);
  // Saves the current matrices, which GL_LoadOrtho replaces; the GL_PopMatrix at the end restores
  // them, so the two must stay paired.
  stub::GL_PushMatrix(f);
  stub::GL_LoadOrtho(f);
  stub::Material_SetPass(f, material, pass);
  stub::GL_Begin(f, kSebQuads);
  const auto k = [&](uint32_t slot) { return SlotFloat(f, slot); };
  // A texture coordinate applies to the vertex issued after it, so each pair keeps this order. The
  // corners run bottom-left, bottom-right, top-right, top-left.
  stub::GL_MultiTexCoord2(f, 0, 0.0f, 0.0f);
  stub::GL_Vertex3(f, 0.0f, 0.0f, k(kFrdBottomLeftRow));
  stub::GL_MultiTexCoord2(f, 0, k(kFrdBottomRightU), 0.0f);
  stub::GL_Vertex3(f, k(kFrdBottomRightX), 0.0f, k(kFrdBottomRightRow));
  stub::GL_MultiTexCoord2(f, 0, k(kFrdTopRightU), k(kFrdTopRightV));
  stub::GL_Vertex3(f, k(kFrdTopRightX), k(kFrdTopRightY), k(kFrdTopRightRow));
  stub::GL_MultiTexCoord2(f, 0, 0.0f, k(kFrdTopLeftV));
  // The literal z of 0 is row 0, the top-left ray from corners[0]. Reordering the rows in Render
  // means changing the z values here too.
  stub::GL_Vertex3(f, 0.0f, k(kFrdTopLeftY), 0.0f);
  stub::GL_End(f);
  stub::GL_PopMatrix(f);
}
