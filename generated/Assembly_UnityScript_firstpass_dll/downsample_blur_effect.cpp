// DownsampleBlurEffect: four temporaries per frame (one of the source's size, three reduced), the
// shrink, the copy, the blur iterations, and the final pass; all four given back.
#include "downsample_blur_effect.h"

#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// A reduced dimension: the size over the constant, truncated toward zero.
int32_t Whole(Frame& f, int32_t size, uint32_t divisor) {
  return EffectToInt(f, static_cast<float>(size) / Widen(SlotFloat(f, divisor)));
}

}  // namespace

void DownsampleBlurEffect_ctor(Frame& f, gref<DownsampleBlurEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->settingA = SlotFloat(f, kDbeSettingADefault);
  self->settingB = SlotFloat(f, kDbeSettingBDefault);
  self->settingC = SlotFloat(f, kDbeSettingCDefault);
  self->blurSpread = SlotFloat(f, kDbeBlurSpreadDefault);
}

void DownsampleBlurEffect_ScriptBody(Frame&, gref<DownsampleBlurEffect>) {}

void DownsampleBlurEffect_CreateMaterials(Frame& f, gref<DownsampleBlurEffect> self) {
  self->firstMaterial = gref<Object>(EffectMaterial(
      f, self.address, self->firstShader.get().address, self->firstMaterial.get().address));
  self->blurMaterial = gref<Object>(EffectMaterial(f, self.address, self->blurShader.get().address,
                                                   self->blurMaterial.get().address));
  self->downsampleMaterial =
      gref<Object>(EffectMaterial(f, self.address, self->downsampleShader.get().address,
                                  self->downsampleMaterial.get().address));
}

void DownsampleBlurEffect_Start(Frame& f, gref<DownsampleBlurEffect> self) {
  script::CallVirtual(f, self, kSlotDbeCreateMaterials);
  EffectSupportCheck(f, self.address, false);
}

// DownsampleBlurEffect::Render: after the blur iterations, which leave the blurred reduced image
// in T2, the source is copied into T0 and pass 0 of firstMaterial draws T0 into the destination
// with T2 as its blurred texture and the three settings as a vector (A, B, C, 0).
void DownsampleBlurEffect_Render(Frame& f, gref<DownsampleBlurEffect> self, uint32_t source,
                                 uint32_t destination) {
  script::CallVirtual(f, self, kSlotDbeCreateMaterials);
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  const float aspect = ToSingle(Widen(SlotFloat(f, kDbeAspectWidth)) * static_cast<float>(w()) /
                                (Widen(SlotFloat(f, kDbeAspectHeight)) * static_cast<float>(h())));
  const float unit = SlotFloat(f, kDbeOffsetUnit);
  const uint32_t t0 = stub::RenderTexture_GetTemporary(f, w(), h(), 0);
  const uint32_t t1 = stub::RenderTexture_GetTemporary(
      f, Whole(f, w(), kDbeFirstWidthDivisor), Whole(f, h(), kDbeFirstHeightDivisor), 0);
  const uint32_t t2 = stub::RenderTexture_GetTemporary(
      f, Whole(f, w(), kDbeSecondWidthDivisor), Whole(f, h(), kDbeSecondHeightDivisor), 0);
  const uint32_t t3 = stub::RenderTexture_GetTemporary(
      f, Whole(f, w(), kDbeThirdWidthDivisor), Whole(f, h(), kDbeThirdHeightDivisor), 0);
  stub::Graphics_BlitPass(f, source, t1, self->downsampleMaterial.get().address, 0);
  stub::Graphics_Blit(f, t1, t2);
  const uint32_t blur = self->blurMaterial.get().address;
  for (int32_t i = 0; i < kDbeBlurIterations; i = EffectAdd(f, i, 1)) {
    const double offset = Widen(self->blurSpread) * Widen(unit);
    EffectSetVector(f, blur, kFxOffsetsName, 0.0f, ToSingle(offset), 0.0f, 0.0f);
    stub::Graphics_BlitMaterial(f, t2, t3, blur);
    EffectSetVector(f, blur, kFxOffsetsName, ToSingle(offset / Widen(aspect)), 0.0f, 0.0f,
                    0.0f);
    stub::Graphics_BlitMaterial(f, t3, t2, blur);
  }
  const uint32_t first = self->firstMaterial.get().address;
  stub::Graphics_Blit(f, source, t0);
  stub::Material_SetTexture(f, first, SlotString(f, kDbeBlurredName), t2);
  EffectSetVector(f, first, kDbeSettingsName, self->settingA, self->settingB, self->settingC,
                  0.0f);
  stub::Graphics_BlitPass(f, t0, destination, first, 0);
  for (const uint32_t t : {t0, t1, t2, t3}) stub::RenderTexture_ReleaseTemporary(f, t);
}
