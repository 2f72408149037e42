// DepthBlurComposite: the depth bit on enable, the prepass into a full-size temporary, the
// half-size blur drawn back and forth between two temporaries, and the composite.
#include "depth_blur_composite.h"

#include "blur_composite_effect.h"
#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "screen_effect_stubs.h"

using script::ToSingle;
using script::Widen;

// Builds two helper images from the camera image each frame, a full-size prepass result and a
// blurred half-size copy of it, and hands both to the composite material for the final draw. Start
// and Render reach the material refresh through the same virtual slot, so an override serves both.
// The materials live in the object between frames, while the three temporaries belong to a single
// Render call and must be given back before it ends.
void DepthBlurComposite_ctor(Frame& f, gref<DepthBlurComposite> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->compositeStrength = SlotFloat(f, kDbcStrengthDefault);
  self->blurIterations = kDbcBlurIterationsDefault;
  self->blurSpread = SlotFloat(f, kDbcSpreadDefault);
}

void DepthBlurComposite_ScriptBody(Frame&, gref<DepthBlurComposite>) {}

void DepthBlurComposite_CheckResources(Frame& f, gref<DepthBlurComposite> self) {
  // The current material goes in with its shader and the result is stored back, since this runs at
  // start and again on every render.
  self->blurMaterial = gref<Object>(EffectMaterial(f, self.address, self->blurShader.get().address,
                                                   self->blurMaterial.get().address));
  self->prepassMaterial =
      gref<Object>(EffectMaterial(f, self.address, self->prepassShader.get().address,
                                  self->prepassMaterial.get().address));
  self->compositeMaterial =
      gref<Object>(EffectMaterial(f, self.address, self->compositeShader.get().address,
                                  self->compositeMaterial.get().address));
}

void DepthBlurComposite_Start(Frame& f, gref<DepthBlurComposite> self) {
  script::CallVirtual(f, self, kSlotDbcCheckResources);
  EffectSupportCheck(f, self.address, true);
}

void DepthBlurComposite_Enable(Frame& f, gref<DepthBlurComposite> self) {
  EffectAddDepthMode(f, self.address, 1);
}

void DepthBlurComposite_Render(Frame& f, gref<DepthBlurComposite> self, uint32_t source,
                               uint32_t destination) {
  script::CallVirtual(f, self, kSlotDbcCheckResources);
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  // The products and the quotient are formed in double and rounded to single once. With equal
  // factors, a 1920 by 1080 source gives about 1.78.
  const float aspect =
      ToSingle(static_cast<float>(w()) * Widen(SlotFloat(f, kDbcWidthFactor)) /
               (static_cast<float>(h()) * Widen(SlotFloat(f, kDbcHeightFactor))));
  const float scale = SlotFloat(f, kDbcOffsetScale);
  const uint32_t full = stub::RenderTexture_GetTemporary(f, w(), h(), 0);
  const uint32_t half_a =
      stub::RenderTexture_GetTemporary(f, EffectDiv(f, w(), 2), EffectDiv(f, h(), 2), 0);
  const uint32_t half_b =
      stub::RenderTexture_GetTemporary(f, EffectDiv(f, w(), 2), EffectDiv(f, h(), 2), 0);
  stub::Graphics_BlitMaterial(f, source, full, self->prepassMaterial.get().address);
  stub::Graphics_Blit(f, full, half_a);
  // With zero or fewer iterations the loop is skipped and half_a keeps the unblurred copy. The
  // offset does not depend on i, so further iterations repeat the same step.
  for (int32_t i = 0; i < self->blurIterations; i = EffectAdd(f, i, 1)) {
    const double offset = Widen(self->blurSpread) * Widen(scale);
    EffectSetVector(f, self->blurMaterial.get().address, kFxOffsetsName, 0.0f, ToSingle(offset),
                    0.0f, 0.0f);
    stub::Graphics_BlitMaterial(f, half_a, half_b, self->blurMaterial.get().address);
    // Dividing by the aspect makes up for the wider image: at aspect 2, a vertical offset of 0.004
    // becomes 0.002 horizontally.
    EffectSetVector(f, self->blurMaterial.get().address, kFxOffsetsName,
                    ToSingle(offset / Widen(aspect)), 0.0f, 0.0f, 0.0f);
    // Each iteration ends back in half_a, which the next one reads and the composite samples;
    // half_b is only scratch.
    stub::Graphics_BlitMaterial(f, half_b, half_a, self->blurMaterial.get().address);
  }
  const uint32_t composite = self->compositeMaterial.get().address;
  stub::Material_SetTexture(f, composite, SlotString(f, kDbcPrepassName), full);
  stub::Material_SetTexture(f, composite, SlotString(f, kBceBlurredName), half_a);
  stub::Material_SetFloat(f, composite, SlotString(f, kFxCompositeWeightName),
                          self->compositeStrength);
  stub::Graphics_BlitMaterial(f, source, destination, composite);
  // Release has to follow the final blit, because the composite material still samples full and
  // half_a there.
  for (const uint32_t t : {full, half_a, half_b}) stub::RenderTexture_ReleaseTemporary(f, t);
}
