// FocalBlurSingleMaterial: the focal point's depth and band, four temporaries taken and given
// back each frame, and the passes of the one material in their order.
#include "focal_blur_single_material.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// The offsets vector (x, y, 0, 0) on the material.
void SetOffsets(Frame& f, uint32_t material, float x, float y) {
  EffectSetVector(f, material, kFxOffsetsName, x, y, 0.0f, 0.0f);
}

// One blur iteration: vertical from `a` into `b`, then horizontal (divided by the aspect) back.
void BlurIteration(Frame& f, gref<FocalBlurSingleMaterial> self, uint32_t material, uint32_t a,
                   uint32_t b, int32_t pass, uint32_t vertical, uint32_t horizontal, float aspect,
                   float q) {
  // The products are computed in double and rounded once per component. Dividing the horizontal
  // step by the aspect makes it smaller as the image gets wider.
  const double spread = Widen(self->blurSpread);
  SetOffsets(f, material, 0.0f, ToSingle(spread * Widen(SlotFloat(f, vertical)) * Widen(q)));
  stub::Graphics_BlitPass(f, a, b, material, pass);
  // The offsets are replaced between the draws because both use the same material property. The
  // second draw returns to `a`, so a caller finds the result where it put the input.
  SetOffsets(f, material,
             ToSingle(spread * Widen(SlotFloat(f, horizontal)) / Widen(aspect) * Widen(q)), 0.0f);
  stub::Graphics_BlitPass(f, b, a, material, pass);
}

}  // namespace

// The defaults for focalDepth, focalFar and focalDepthScaled last only until the first render,
// which recomputes them together with focalNear.
void FocalBlurSingleMaterial_ctor(Frame& f, gref<FocalBlurSingleMaterial> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->downsampleDivisor = 2;
  self->blurIterations = 2;
  self->prepass = true;
  self->prepassIterations = 2;
  self->blurSpread = SlotFloat(f, kFbsBlurSpreadDefault);
  self->focalDistance = SlotFloat(f, kFbsFocalDistanceDefault);
  self->focalDepthFactor = SlotFloat(f, kFbsDepthFactorDefault);
  self->focalDepth = SlotFloat(f, kFbsFocalDepthDefault);
  self->focalFar = SlotFloat(f, kFbsFocalFarDefault);
  self->focalDepthScaled = SlotFloat(f, kFbsDepthScaledDefault);
}

void FocalBlurSingleMaterial_ScriptBody(Frame&, gref<FocalBlurSingleMaterial>) {}

// The helper receives the shader and the present material, and the field takes whatever it
// returns. Start and every render go through this same call.
void FocalBlurSingleMaterial_CreateMaterials(Frame& f, gref<FocalBlurSingleMaterial> self) {
  self->material = gref<Object>(EffectMaterial(f, self.address, self->shader.get().address,
                                               self->material.get().address));
}

void FocalBlurSingleMaterial_Start(Frame& f, gref<FocalBlurSingleMaterial> self) {
  script::CallVirtual(f, self, kSlotFbsCreateMaterials);
  EffectSupportCheck(f, self.address, true);
}

// FocalBlurSingleMaterial::Enable: bit value 1 into the camera's depth-texture mode.
void FocalBlurSingleMaterial_Enable(Frame& f, gref<FocalBlurSingleMaterial> self) {
  EffectAddDepthMode(f, self.address, 1);
}

void FocalBlurSingleMaterial_Render(Frame& f, gref<FocalBlurSingleMaterial> self, uint32_t source,
                                    uint32_t destination) {
  script::CallVirtual(f, self, kSlotFbsCreateMaterials);
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  // For a source of 1600 by 800 this is 2 times the ratio of the two constants. The casts to float
  // keep the division from being an integer one.
  const float aspect =
      ToSingle(static_cast<float>(w()) * Widen(SlotFloat(f, kFbsAspectWidth)) /
               (static_cast<float>(h()) * Widen(SlotFloat(f, kFbsAspectHeight))));
  const float q = SlotFloat(f, kFbsOffsetScale);
  // The clamps are written back to the settings: a divisor of 0 becomes 1 and 8 becomes 4. The
  // lower limit also keeps the size divisions below from dividing by zero.
  if (self->downsampleDivisor < 1) self->downsampleDivisor = 1;
  if (self->downsampleDivisor > 4) self->downsampleDivisor = 4;
  // Zero is a valid count here: the blur loop is then skipped and the composite uses the reduced
  // copy unblurred.
  if (self->blurIterations < 1) self->blurIterations = 0;
  if (self->blurIterations > 4) self->blurIterations = 4;

  // The focal point, its depth as a fraction of the far clip distance, and the band around it.
  const auto transform = [&] {
    return stub::Component_get_transform(f, stub::Component_get_camera(f, self));
  };
  const Vector3 position = stub::Transform_get_position(f, transform());
  const Vector3 along = stub::Vector3_op_MultiplyFloatVector(
      f, self->focalDistance, stub::Transform_get_forward(f, transform()));
  const Vector3 point = stub::Vector3_op_Addition(f, position, along);
  const Vector3 viewport =
      stub::Camera_WorldToViewportPoint(f, stub::Component_get_camera(f, self), point);
  self->focalDepth = ToSingle(
      Widen(viewport.z) / Widen(stub::Camera_get_farClipPlane(f, stub::Component_get_camera(f, self))));
  // The two fields first hold the outer limits, and the Max and Min below then read them back, so
  // these assignments must come first. With a depth of 0.03 and a margin of, say, 0.05, the near
  // edge would be -0.02 and is held at 0.
  self->focalNear = 0.0f;
  self->focalFar = SlotFloat(f, kFbsFarBound);
  self->focalNear = stub::Mathf_Max(
      f, ToSingle(Widen(self->focalDepth) - Widen(SlotFloat(f, kFbsNearMargin))), self->focalNear);
  self->focalFar = stub::Mathf_Min(
      f, ToSingle(Widen(self->focalDepth) + Widen(SlotFloat(f, kFbsFarMargin))), self->focalFar);
  self->focalDepthScaled = ToSingle(Widen(self->focalDepth) * Widen(self->focalDepthFactor));

  // a and b have the full size of the source, c and d the divided size: 1280 by 720 with a divisor
  // of 2 gives 640 by 360.
  const uint32_t a = stub::RenderTexture_GetTemporary(f, w(), h(), 0);
  const uint32_t b = stub::RenderTexture_GetTemporary(f, w(), h(), 0);
  const uint32_t c = stub::RenderTexture_GetTemporary(
      f, EffectDiv(f, w(), self->downsampleDivisor), EffectDiv(f, h(), self->downsampleDivisor), 0);
  const uint32_t d = stub::RenderTexture_GetTemporary(
      f, EffectDiv(f, w(), self->downsampleDivisor), EffectDiv(f, h(), self->downsampleDivisor), 0);

  const uint32_t material = self->material.get().address;
  // The components are, in order, the near edge, the focal depth, the far edge and the scaled
  // depth. They are set once and serve all the passes below.
  EffectSetVector(f, material, kFbsFocalName, self->focalNear, self->focalDepth, self->focalFar,
                  self->focalDepthScaled);
  stub::Material_SetTexture(f, material, SlotString(f, kFbsFocusTextureName), a);
  if (self->prepass) {
    // The pre-pass moves from a (full size) to c (reduced), is blurred between c and d, and
    // returns at full size in b. Binding b as the focus texture then frees a to be the target of
    // pass 5.
    stub::Graphics_BlitPass(f, source, a, material, 0);
    stub::Graphics_Blit(f, a, c);
    // A count of zero or less skips the blur, and pass 7 then reads the plain reduced copy.
    for (int32_t i = 0; i < self->prepassIterations; i = EffectAdd(f, i, 1)) {
      BlurIteration(f, self, material, c, d, 3, kFbsPrepassVertical, kFbsPrepassHorizontal,
                    aspect, q);
    }
    stub::Graphics_BlitPass(f, c, b, material, 7);
    stub::Material_SetTexture(f, material, SlotString(f, kFbsFocusTextureName), b);
  } else {
    // A clear acts on the active target, so a has to be made active first. It is still bound as
    // the focus texture, and a temporary's old contents are undefined, so its colour is set to
    // transparent black; depth is not cleared.
    stub::RenderTexture_set_active(f, a);
    stub::GL_Clear(f, false, true, stub::Color_get_clear(f));
  }
  stub::Graphics_BlitPass(f, source, a, material, 5);
  // From here on the focus texture is the output of pass 5, for the blur passes and the composite
  // alike.
  stub::Material_SetTexture(f, material, SlotString(f, kFbsFocusTextureName), a);
  // The pre-pass result has already left c and d, so both can be reused: d carries the image and c
  // is the scratch target.
  stub::Graphics_Blit(f, source, d);
  for (int32_t i = 0; i < self->blurIterations; i = EffectAdd(f, i, 1)) {
    BlurIteration(f, self, material, d, c, 6, kFbsBlurVertical, kFbsBlurHorizontal, aspect, q);
  }
  stub::Material_SetTexture(f, material, SlotString(f, kFbsBlurredName), d);
  stub::Graphics_BlitPass(f, source, destination, material, self->alternateComposite ? 4 : 1);
  // The composite samples a and d through the material, so the releases have to follow it. Both
  // branches above use the same four temporaries, so no release depends on a setting.
  stub::RenderTexture_ReleaseTemporary(f, a);
  stub::RenderTexture_ReleaseTemporary(f, b);
  stub::RenderTexture_ReleaseTemporary(f, c);
  stub::RenderTexture_ReleaseTemporary(f, d);
}
