// BlurCompositeEffect: three reduced temporaries, two copies, the two blur passes measured on the
// blur temporary, the composite into the destination, every temporary given back.
#include "blur_composite_effect.h"

#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "screen_effect_stubs.h"

using script::ToSingle;
using script::Widen;

// The base constructor runs first, then the two slot defaults are stored. compositeSecondParameter
// gets no value here, although Render hands it to the composite material.
void BlurCompositeEffect_ctor(Frame& f, gref<BlurCompositeEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->compositeStrength = SlotFloat(f, kBceStrengthDefault);
  self->blurSpread = SlotFloat(f, kBceSpreadDefault);
}

void BlurCompositeEffect_ScriptBody(Frame&, gref<BlurCompositeEffect>) {}

// Each material is handed over together with its shader and replaced by whatever EffectMaterial
// returns, so the call can be repeated: Start makes it once and Render makes it before every draw.
void BlurCompositeEffect_CheckResources(Frame& f, gref<BlurCompositeEffect> self) {
  self->compositeMaterial =
      gref<Object>(EffectMaterial(f, self.address, self->compositeShader.get().address,
                                  self->compositeMaterial.get().address));
  self->blurMaterial = gref<Object>(EffectMaterial(f, self.address, self->blurShader.get().address,
                                                   self->blurMaterial.get().address));
}

void BlurCompositeEffect_Start(Frame& f, gref<BlurCompositeEffect> self) {
  script::CallVirtual(f, self, kSlotBceCheckResources);
  EffectSupportCheck(f, self.address, false);
}

void BlurCompositeEffect_Render(Frame& f, gref<BlurCompositeEffect> self, uint32_t source,
                                uint32_t destination) {
  script::CallVirtual(f, self, kSlotBceCheckResources);
  // Sizes are derived from the source on every frame, with separate divisors for width and height,
  // so the temporaries follow a change of resolution. The last argument, 0, asks for no depth
  // buffer.
  const auto take = [&](uint32_t width_divisor, uint32_t height_divisor) {
    const int32_t width = EffectDividedSize(f, stub::RenderTexture_get_width(f, source),
                                            SlotFloat(f, width_divisor));
    const int32_t height = EffectDividedSize(f, stub::RenderTexture_get_height(f, source),
                                             SlotFloat(f, height_divisor));
    return stub::RenderTexture_GetTemporary(f, width, height, 0);
  };
  const uint32_t intermediate =
      take(kBceIntermediateWidthDivisor, kBceIntermediateHeightDivisor);
  const uint32_t blur = take(kBceBlurWidthDivisor, kBceBlurHeightDivisor);
  const uint32_t scratch = take(kBceScratchWidthDivisor, kBceScratchHeightDivisor);
  stub::Graphics_Blit(f, source, intermediate);
  stub::Graphics_Blit(f, intermediate, blur);
  // The blur step is a texture-coordinate offset: scale times spread, divided by the texture's
  // size. If the scale were 1, the spread 3 and the height 120, it would be 3 / 120 = 0.025, or
  // three texels.
  const double vertical = Widen(SlotFloat(f, kBceVerticalScale)) * Widen(self->blurSpread);
  EffectSetVector(f, self->blurMaterial.get().address, kFxOffsetsName, 0.0f,
                  ToSingle(vertical / stub::RenderTexture_get_height(f, blur)), 0.0f, 0.0f);
  stub::Graphics_BlitMaterial(f, blur, scratch, self->blurMaterial.get().address);
  const double horizontal = Widen(SlotFloat(f, kBceHorizontalScale)) * Widen(self->blurSpread);
  // Both passes share one material and one vector property, so the vertical draw has to be issued
  // before this overwrites its offset.
  EffectSetVector(f, self->blurMaterial.get().address, kFxOffsetsName,
                  ToSingle(horizontal / stub::RenderTexture_get_width(f, blur)), 0.0f, 0.0f,
                  0.0f);
  // Drawing back from scratch leaves the finished blur in the blur temporary, which the composite
  // material reads next.
  stub::Graphics_BlitMaterial(f, scratch, blur, self->blurMaterial.get().address);
  const uint32_t composite = self->compositeMaterial.get().address;
  stub::Material_SetTexture(f, composite, SlotString(f, kBceBlurredName), blur);
  stub::Material_SetFloat(f, composite, SlotString(f, kFxCompositeWeightName),
                          self->compositeStrength);
  stub::Material_SetFloat(f, composite, SlotString(f, kFxThresholdParamsName),
                          self->compositeSecondParameter);
  stub::Graphics_BlitMaterial(f, source, destination, self->compositeMaterial.get().address);
  // The release waits until after the final draw, because that draw still samples blur.
  for (const uint32_t t : {intermediate, blur, scratch}) stub::RenderTexture_ReleaseTemporary(f, t);
}
