// RadialBlurShafts: the mask, the edge strips, the radial blur between two reduced temporaries
// with an offset that grows from blit to blit, and the tinted composite.
#include "radial_blur_shafts.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// The reduced size: the dimension over the divisor, truncated toward zero (the quotient itself
// is not narrowed to single precision first).
int32_t Reduced(Frame& f, int32_t size, float divisor) {
  // The size 1023 over a divisor of 4 gives 255.75 and so 255. A result outside the int32 range
  // raises the overflow exception in EffectToInt instead of wrapping.
  return EffectToInt(f, static_cast<float>(size) / Widen(divisor));
}

}  // namespace

// The base constructor runs first, then the defaults. The shader, material and target references
// are not touched here, and the float defaults are read from constant slots.
void RadialBlurShafts_ctor(Frame& f, gref<RadialBlurShafts> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->resolutionMode = 1;
  self->blendMode = 0;
  self->blurIterations = 2;
  self->shaftsColor = stub::Color_get_white(f);
  self->blurRadius = SlotFloat(f, kRbsBlurRadiusDefault);
  self->shaftsIntensity = SlotFloat(f, kRbsIntensityDefault);
  self->shaftsThreshold = SlotFloat(f, kRbsThresholdDefault);
  self->screenPositionW = SlotFloat(f, kRbsPositionWDefault);
  self->useDepthTexture = true;
}

void RadialBlurShafts_ScriptBody(Frame&, gref<RadialBlurShafts>) {}

// Both calls go through the base's material slot. MaterialForShader hands back the current
// material while it still uses the shader, so repeating this every frame creates nothing new. A
// missing or unsupported shader stores 0 and switches the effect off.
void RadialBlurShafts_CreateMaterials(Frame& f, gref<RadialBlurShafts> self) {
  self->shaftsMaterial = gref<Object>(EffectMaterial(
      f, self.address, self->shaftsShader.get().address, self->shaftsMaterial.get().address));
  self->edgeMaterial = gref<Object>(EffectMaterial(f, self.address, self->edgeShader.get().address,
                                                   self->edgeMaterial.get().address));
}

// RadialBlurShafts::Start: the materials, the support check (depth when it uses the depth
// texture; its answer is not used) and then the depth-texture bit.
void RadialBlurShafts_Start(Frame& f, gref<RadialBlurShafts> self) {
  script::CallVirtual(f, self, kSlotRbsCreateMaterials);
  // When the check fails, the base has already switched the effect off by the time it returns.
  EffectSupportCheck(f, self.address, self->useDepthTexture);
  if (self->useDepthTexture) EffectAddDepthMode(f, self.address, 1);
}

// Zero and negative values become 1 and 9 becomes 4, so the blur loop runs at least once.
int32_t RadialBlurShafts_ClampIterations(Frame&, gref<RadialBlurShafts>, int32_t value) {
  return value < 1 ? 1 : value > 4 ? 4 : value;
}

// The two temporaries take turns: the mask goes into b, each iteration blits b to a and back to b,
// and the composite reads b.
void RadialBlurShafts_Render(Frame& f, gref<RadialBlurShafts> self, uint32_t source,
                             uint32_t destination) {
  // This has to come before shaftsMaterial is read below, since it may replace the material, for
  // example after a shader change.
  script::CallVirtual(f, self, kSlotRbsCreateMaterials);
  const auto camera = [&] { return stub::Component_get_camera(f, self); };
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  if (self->useDepthTexture) {
    // The OR keeps the mode bits that other users of the camera have set. Doing it per frame also
    // covers useDepthTexture being turned on after Start.
    stub::Camera_set_depthTextureMode(f, camera(),
                                      stub::Camera_get_depthTextureMode(f, camera()) | 1);
  }
  const int32_t mode = self->resolutionMode;
  const float d = SlotFloat(f, mode == 1   ? kRbsDivisorMode1
                               : mode == 2 ? kRbsDivisorMode2
                                           : kRbsDivisorOther);
  const uint32_t p = f.AllocValue(Vector3{});
  if (stub::Object_op_Implicit(f, self->targetTransform.get().address)) {
    *gref<Vector3>(p) = stub::Camera_WorldToViewportPoint(
        f, camera(), stub::Transform_get_position(f, self->targetTransform.get().address));
  } else {
    // The fixed point has z 0, so it never counts as behind the camera further down.
    stub::Vector3_ctor(f, p, SlotFloat(f, kRbsCentreX), SlotFloat(f, kRbsCentreY), 0.0f);
  }
  const Vector3 position = *gref<Vector3>(p);
  const uint32_t a = stub::RenderTexture_GetTemporary(f, Reduced(f, w(), d), Reduced(f, h(), d), 0);
  const uint32_t b = stub::RenderTexture_GetTemporary(f, Reduced(f, w(), d), Reduced(f, h(), d), 0);

  const uint32_t material = self->shaftsMaterial.get().address;
  const uint32_t radius = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, radius, SlotFloat(f, kRbsRadiusX), SlotFloat(f, kRbsRadiusY), 0.0f, 0.0f);
  // This radius vector serves the mask pass only; set_offset overwrites the same property before
  // the first blur blit.
  stub::Material_SetVector(f, material, SlotString(f, kRbsRadiusName),
                           stub::Vector4_op_Multiply(f, *gref<Vector4>(radius), self->blurRadius));
  const auto set_position = [&] {
    EffectSetVector(f, material, kRbsPositionName, position.x, position.y, position.z,
              self->screenPositionW);
  };
  set_position();
  // The threshold is handed over inverted: with a base of 1, a shaftsThreshold of 0.75 arrives as
  // 0.25, so raising the field lowers the shader's value.
  stub::Material_SetFloat(
      f, material, SlotString(f, kRbsThresholdName),
      ToSingle(Widen(SlotFloat(f, kRbsThresholdBase)) - Widen(self->shaftsThreshold)));

  if (!self->useDepthTexture) {
    const uint32_t c = stub::RenderTexture_GetTemporary(f, w(), h(), 0);
    // The clear draws into the active target, so c must be made active first.
    stub::RenderTexture_set_active(f, c);
    stub::GL_ClearWithSkybox(f, false, camera());
    stub::Material_SetTexture(f, material, SlotString(f, kRbsBackgroundName), c);
    stub::Graphics_BlitPass(f, source, b, material, kRbsBackgroundMaskPass);
    stub::RenderTexture_ReleaseTemporary(f, c);
  } else {
    stub::Graphics_BlitPass(f, source, b, material, kRbsDepthMaskPass);
  }
  // The strips must follow the mask blit, which would paint over them, and precede the first blur
  // blit, which reads b.
  script::CallVirtual(f, self, kSlotSebDrawEdgeQuads, b, self->edgeMaterial.get().address);
  // The clamped value is written back to the field, and the loop below reads it from there.
  self->blurIterations = fn::RadialBlurShafts_ClampIterations(f, self, self->blurIterations);

  const auto set_offset = [&](double o) {
    EffectSetVector(f, material, kRbsRadiusName, ToSingle(o), ToSingle(o), 0.0f, 0.0f);
  };
  const double radius_now = Widen(self->blurRadius);
  set_offset(ToSingle(radius_now * Widen(SlotFloat(f, kRbsFirstOffset))));
  set_position();
  for (int32_t i = 0; i < self->blurIterations; i = EffectAdd(f, i, 1)) {
    const double step = static_cast<float>(i);
    // Each blit uses the offset set before it. With two iterations the four blits take the initial
    // offset, the first formula at step 0, the second at step 0 and the first at step 1.
    stub::Graphics_BlitPass(f, b, a, material, kRbsBlurPass);
    // The offset grows linearly with the iteration: with a base of 3 and a step constant of 4,
    // steps 0, 1 and 2 scale it by 3, 7 and 11. The product is rounded to single precision once,
    // at the end.
    set_offset(ToSingle(Widen(self->blurRadius) *
                        (Widen(SlotFloat(f, kRbsFirstFactor)) *
                         (Widen(SlotFloat(f, kRbsFirstBase)) +
                          Widen(SlotFloat(f, kRbsFirstStep)) * step)) /
                        Widen(SlotFloat(f, kRbsFirstDivisor))));
    stub::Graphics_BlitPass(f, a, b, material, kRbsBlurPass);
    set_offset(ToSingle(Widen(self->blurRadius) *
                        (Widen(SlotFloat(f, kRbsSecondFactor)) *
                         (Widen(SlotFloat(f, kRbsSecondBase)) +
                          Widen(SlotFloat(f, kRbsSecondStep)) * step)) /
                        Widen(SlotFloat(f, kRbsSecondDivisor))));
  }

  // Behind the camera the streaks take the engine's fixed vector; otherwise the tinted colour.
  Vector4 colour;
  // A z of exactly 0 takes the tinted branch. The composite runs in both cases, because it is the
  // only step that writes destination.
  if (position.z < 0.0f) {
    colour = stub::Vector4_get_zero(f);
  } else {
    const uint32_t c = f.AllocValue(Vector4{});
    const Colour tint = self->shaftsColor;
    stub::Vector4_ctor(f, c, tint.r, tint.g, tint.b, tint.a);
    // The intensity scales alpha as well as the three colour channels.
    colour = stub::Vector4_op_Multiply(f, *gref<Vector4>(c), self->shaftsIntensity);
  }
  stub::Material_SetVector(f, material, SlotString(f, kRbsColourName), colour);
  stub::Material_SetTexture(f, material, SlotString(f, kRbsShaftsTextureName), b);
  stub::Graphics_BlitPass(f, source, destination, material, self->blendMode == 0 ? 0 : 4);
  // The release waits until the composite has read b; each temporary taken in this method is given
  // back once.
  stub::RenderTexture_ReleaseTemporary(f, b);
  stub::RenderTexture_ReleaseTemporary(f, a);
}
