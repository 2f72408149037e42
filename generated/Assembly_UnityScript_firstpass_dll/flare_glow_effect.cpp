// FlareGlowEffect: the halving draws, the glow threshold and blur, the three flare paths, and the
// final draw through the chosen composite pass; every temporary given back.
#include "flare_glow_effect.h"

#include "blur_composite_effect.h"
#include "engine_stubs.h"
#include "focal_blur_single_material.h"
#include "screen_effect_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// Widened to double so that the formulas built on it run in double and are rounded to single once,
// by the caller's ToSingle.
double Constant(Frame& f, uint32_t slot) { return Widen(SlotFloat(f, slot)); }

}  // namespace

void FlareColour(Frame& f, Colour& field, float r, float g, float b, float a) {
  const uint32_t c = f.AllocValue(Colour{});
  stub::Color_ctor(f, c, r, g, b, a);
  field = *gref<Colour>(c);
}

// Alpha is scaled along with the other channels, and an empty factor list returns the colour
// unscaled. Colour (1, 0.5, 0, 0.5) with factors {0.5, 2} becomes (0.5, 0.25, 0, 0.25) and then
// (1, 0.5, 0, 0.5).
Vector4 FlareScaledColour(Frame& f, const Colour& colour, std::initializer_list<float> factors) {
  const uint32_t v = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, v, colour.r, colour.g, colour.b, colour.a);
  Vector4 out = *gref<Vector4>(v);
  for (const float factor : factors) out = stub::Vector4_op_Multiply(f, out, factor);
  return out;
}

void FlareThresholdVector(Frame& f, uint32_t material, uint32_t name, float t, uint32_t numerator,
                          uint32_t base) {
  // The quotient grows as t nears the base constant and changes sign beyond it. If both slots held
  // 1, a t of 0.75 would give (0.75, 4, 0, 0).
  EffectSetVector(f, material, name, t,
                  ToSingle(Constant(f, numerator) / (Constant(f, base) - Widen(t))), 0.0f, 0.0f);
}

namespace {

// The glow rounds, the tint path and the streak loop share the blur material, so the offsets are
// set right before each draw; otherwise a draw would reuse those of the previous one.
void BlurDraw(Frame& f, gref<FlareGlowEffect> self, float x, float y, uint32_t from, uint32_t to) {
  EffectSetVector(f, self->blurMaterial.get().address, kFxOffsetsName, x, y, 0.0f, 0.0f);
  stub::Graphics_BlitMaterial(f, from, to, self->blurMaterial.get().address);
}

// The streak loop: flareIterations pairs of horizontal blurs between bright and scratch.
void StreakLoop(Frame& f, gref<FlareGlowEffect> self, float aspect, float scale, uint32_t first,
                uint32_t second, uint32_t bright, uint32_t scratch) {
  const auto offset = [&](uint32_t factor) {
    return ToSingle(Constant(f, factor) * Widen(self->flareStretchWidth) / Widen(aspect) *
                    Widen(scale));
  };
  // Each round goes bright to scratch and back, so the result is in bright whatever the count, and
  // the callers read it there. A flareIterations of 2 makes four draws; 0 or less makes none and
  // leaves bright as it was.
  for (int32_t i = 0; i < self->flareIterations; i = EffectAdd(f, i, 1)) {
    BlurDraw(f, self, offset(first), 0.0f, bright, scratch);
    BlurDraw(f, self, offset(second), 0.0f, scratch, bright);
  }
}

}  // namespace

// The base constructor runs first, then this effect's own defaults are written. flareEnabled, the
// shaders and the materials get no value here.
void FlareGlowEffect_ctor(Frame& f, gref<FlareGlowEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->compositePass = 0;
  self->blurSpread = SlotFloat(f, kFgeBlurSpreadDefault);
  self->glowIntensity = SlotFloat(f, kFgeGlowIntensityDefault);
  self->glowComposite = SlotFloat(f, kFgeGlowCompositeDefault);
  self->glowThreshold = SlotFloat(f, kFgeGlowThresholdDefault);
  self->glowIterations = kFgeGlowIterationsDefault;
  self->flareIterations = kFgeFlareIterationsDefault;
  self->flareMode = kFgeFlareModeDefault;
  self->flareStretchWidth = SlotFloat(f, kFgeStretchWidthDefault);
  self->flareIntensity = SlotFloat(f, kFgeFlareIntensityDefault);
  self->flareThreshold = SlotFloat(f, kFgeFlareThresholdDefault);
  const auto k = [&](uint32_t slot) { return SlotFloat(f, slot); };
  FlareColour(f, self->tintColorA, k(kFgeTintAR), k(kFgeTintAG), k(kFgeTintAB), k(kFgeTintAA));
  FlareColour(f, self->tintColorB, k(kFgeTintBR), k(kFgeTintBG), k(kFgeTintBB), k(kFgeTintBA));
  FlareColour(f, self->tintColorC, k(kFgeTintCR), k(kFgeTintCG), k(kFgeTintCB), k(kFgeTintCA));
  FlareColour(f, self->tintColorD, k(kFgeTintDR), k(kFgeTintDG), static_cast<float>(0),
            k(kFgeTintDA));
  self->reservedFloat = SlotFloat(f, kFgeReservedFloatDefault);
}

void FlareGlowEffect_ScriptBody(Frame&, gref<FlareGlowEffect>) {}

void FlareGlowEffect_CheckResources(Frame& f, gref<FlareGlowEffect> self) {
  FlareGlowEffect& e = *self;
  // The pairs point at the object's own fields, so the assignment lands in the effect itself. The
  // current material goes in with its shader and the returned one replaces it; no result is tested
  // here.
  for (auto [shader, material] :
       {std::pair{&e.compositeShader, &e.compositeMaterial}, {&e.tintShader, &e.tintMaterial},
        {&e.stageShader, &e.stageMaterial}, {&e.blurShader, &e.blurMaterial},
        {&e.blendShader, &e.blendMaterial}, {&e.flareShader, &e.flareMaterial},
        {&e.thresholdShader, &e.thresholdMaterial}}) {
    *material = gref<Object>(
        EffectMaterial(f, self.address, shader->get().address, material->get().address));
  }
}

void FlareGlowEffect_Start(Frame& f, gref<FlareGlowEffect> self) {
  script::CallVirtual(f, self, kSlotFgeCheckResources);
  EffectSupportCheck(f, self.address, false);
}

void FlareGlowEffect_ThresholdPass(Frame& f, gref<FlareGlowEffect> self, float threshold,
                                   float weight, uint32_t source, uint32_t destination) {
  // The glow and flare thresholds share this material, so the parameter vector and the weight are
  // both written before each draw.
  const uint32_t material = self->thresholdMaterial.get().address;
  FlareThresholdVector(f, material, kFxThresholdParamsName, threshold, kFgeThresholdNumerator,
                     kFgeThresholdBase);
  stub::Material_SetFloat(f, material, SlotString(f, kFxThresholdWeightName), weight);
  stub::Graphics_BlitMaterial(f, source, destination, self->thresholdMaterial.get().address);
}

void FlareGlowEffect_StagePass(Frame& f, gref<FlareGlowEffect> self, float weight,
                               uint32_t source, uint32_t destination) {
  stub::Material_SetFloat(f, self->stageMaterial.get().address,
                          SlotString(f, kFxStageWeightName), weight);
  stub::Graphics_BlitMaterial(f, source, destination, self->stageMaterial.get().address);
}

void FlareGlowEffect_TintPass(Frame& f, gref<FlareGlowEffect> self, uint32_t source,
                              uint32_t destination) {
  const std::pair<const Colour*, uint32_t> tints[] = {{&self->tintColorA, kFxTint1Name},
                                                      {&self->tintColorB, kFxTint2Name},
                                                      {&self->tintColorC, kFxTint3Name},
                                                      {&self->tintColorD, kFxTint4Name}};
  // These tints are scaled by flareIntensity alone, not by their own alpha as the streak colour
  // is. A tint of (0.4, 0.2, 0.8, 0.5) at intensity 0.5 is passed as (0.2, 0.1, 0.4, 0.25).
  for (const auto& [colour, name] : tints) {
    stub::Material_SetVector(f, self->tintMaterial.get().address, SlotString(f, name),
                             FlareScaledColour(f, *colour, {self->flareIntensity}));
  }
  stub::Graphics_BlitMaterial(f, source, destination, self->tintMaterial.get().address);
}

void FlareGlowEffect_BlendPass(Frame& f, gref<FlareGlowEffect> self, float weight,
                               uint32_t source, uint32_t destination) {
  stub::Material_SetFloat(f, self->blendMaterial.get().address,
                          SlotString(f, kFxCompositeWeightName), weight);
  stub::Graphics_BlitMaterial(f, source, destination, self->blendMaterial.get().address);
}

void FlareGlowEffect_Render(Frame& f, gref<FlareGlowEffect> self, uint32_t source,
                            uint32_t destination) {
  script::CallVirtual(f, self, kSlotFgeCheckResources);
  const auto w = [&] { return stub::RenderTexture_get_width(f, source); };
  const auto h = [&] { return stub::RenderTexture_get_height(f, source); };
  // Sizes derive from the source: at 1280 × 720 a divisor of 4 gives 320 × 180. The last argument,
  // 0, asks for no depth buffer.
  const auto take = [&](int32_t divisor) {
    const int32_t width = EffectDiv(f, w(), divisor);
    return stub::RenderTexture_GetTemporary(f, width, EffectDiv(f, h(), divisor), 0);
  };
  const uint32_t half = take(2);
  const uint32_t glow = take(4);
  const uint32_t bright = take(4);
  const uint32_t scratch = take(4);
  // With equal constants this is plain width over height, about 1.78 for 1280 × 720. The
  // horizontal offsets below are divided by it, so a wide image gets a smaller offset across than
  // down.
  const float aspect = ToSingle(static_cast<float>(w()) * Constant(f, kFgeWidthFactor) /
                                (static_cast<float>(h()) * Constant(f, kFgeHeightFactor)));
  const float scale = SlotFloat(f, kFgeOffsetScale);

  stub::Graphics_BlitPass(f, source, half, self->compositeMaterial.get().address,
                          kFgeHalvingPass);
  stub::Graphics_BlitPass(f, half, glow, self->compositeMaterial.get().address, kFgeHalvingPass);
  // The draw above was its last reader, so it goes back at once; it must stay out of the release
  // loop at the end, or it would be released twice.
  stub::RenderTexture_ReleaseTemporary(f, half);
  fn::FlareGlowEffect_ThresholdPass(f, self, self->glowThreshold, self->glowIntensity, glow,
                                    bright);
  // Has to precede the loop: without a round, glow would still hold the halved image from before
  // the threshold. The raised value is stored in the field, so it outlasts this frame.
  if (self->glowIterations < 1) self->glowIterations = 1;
  for (int32_t i = 0; i < self->glowIterations; i = EffectAdd(f, i, 1)) {
    // Scales with the total count, not with i, so the rounds of a frame share one spread; going
    // from 1 to 2 iterations doubles it as well as adding a round.
    const float spread =
        ToSingle(Widen(self->blurSpread) *
                 (Constant(f, kFgeGlowSpreadFactor) * static_cast<float>(self->glowIterations)));
    // Only the first round reads bright, the thresholded image; later ones blur glow further. The
    // loop does not write bright, so mode 0 can still threshold it for the flare.
    BlurDraw(f, self, 0.0f, ToSingle(Widen(spread) * Widen(scale)), i == 0 ? bright : glow,
             scratch);
    BlurDraw(f, self, ToSingle(Widen(spread) / Widen(aspect) * Widen(scale)), 0.0f, scratch,
             glow);
  }

  if (self->flareEnabled) {
    if (self->flareMode == 0) {
      // Mode 0 alternates between the two working images: threshold into scratch, vertical blur
      // into bright, horizontal blur into scratch, stage into bright. The tint pass then draws
      // straight into glow, with no blend pass.
      fn::FlareGlowEffect_ThresholdPass(f, self, self->flareThreshold, 0.0f, bright, scratch);
      BlurDraw(f, self, 0.0f,
               ToSingle(Constant(f, kFgeTintVerticalFactor) /
                        (static_cast<float>(stub::RenderTexture_get_height(f, glow)) *
                         Constant(f, kFgeTintVerticalDivisor))),
               scratch, bright);
      BlurDraw(f, self,
               ToSingle(Constant(f, kFgeTintHorizontalFactor) /
                        (static_cast<float>(stub::RenderTexture_get_width(f, glow)) *
                         Constant(f, kFgeTintHorizontalDivisor))),
               0.0f, bright, scratch);
      fn::FlareGlowEffect_StagePass(f, self, SlotFloat(f, kFgeTintStageWeight), scratch, bright);
      fn::FlareGlowEffect_TintPass(f, self, bright, glow);
    } else {
      const uint32_t flare = self->flareMaterial.get().address;
      FlareThresholdVector(f, flare, kFgeFlareThresholdName, self->flareThreshold,
                         kFgeFlareThresholdNumerator, kFgeFlareThresholdBase);
      // Scaled by its own alpha before flareIntensity, so alpha itself ends up squared: at alpha
      // 0.5 and intensity 1, a red of 0.8 becomes 0.4 and alpha becomes 0.25.
      stub::Material_SetVector(
          f, flare, SlotString(f, kFxTintVectorName),
          FlareScaledColour(f, self->tintColorA, {self->tintColorA.a, self->flareIntensity}));
      // scratch still holds the last vertical blur of the glow loop, and that is the streak's
      // input; the minimum of one glow round ensures it was filled. This draw overwrites the
      // thresholded image in bright.
      stub::Graphics_BlitPass(f, scratch, bright, self->flareMaterial.get().address, 2);
      stub::Graphics_BlitPass(f, bright, scratch, self->flareMaterial.get().address, 3);
      EffectSetVector(f, self->flareMaterial.get().address, kFxOffsetsName,
                      ToSingle(Constant(f, kFgeStretchOffsetFactor) * Widen(self->blurSpread) /
                               Widen(aspect) * Widen(scale)),
                      0.0f, 0.0f, 0.0f);
      const auto stretch = [&](double factor, uint32_t from, uint32_t to) {
        stub::Material_SetFloat(f, self->flareMaterial.get().address,
                                SlotString(f, kFxBlendWeightName),
                                ToSingle(factor * Widen(self->flareStretchWidth)));
        stub::Graphics_BlitPass(f, from, to, self->flareMaterial.get().address, 1);
      };
      // The three draws differ only in their weight and leave the result in bright, where
      // StreakLoop takes its input.
      stretch(1.0, scratch, bright);
      stretch(Constant(f, kFgeSecondStretchFactor), bright, scratch);
      stretch(Constant(f, kFgeThirdStretchFactor), scratch, bright);
      if (self->flareMode == 1) {
        StreakLoop(f, self, aspect, scale, kFgeStreakFirstFactor, kFgeStreakSecondFactor, bright,
                   scratch);
        fn::FlareGlowEffect_BlendPass(f, self, SlotFloat(f, kFgeStreakCompositeWeight), bright,
                                      glow);
      } else {
        // Reached for modes other than 0 and 1. The streak ends in bright, the stage pass moves it
        // to scratch, the tint pass back to bright, and only then is it blended into glow.
        StreakLoop(f, self, aspect, scale, kFgeCombinedFirstFactor, kFgeCombinedSecondFactor,
                   bright, scratch);
        fn::FlareGlowEffect_StagePass(f, self, SlotFloat(f, kFgeCombinedStageWeight), bright,
                                      scratch);
        fn::FlareGlowEffect_TintPass(f, self, scratch, bright);
        fn::FlareGlowEffect_BlendPass(f, self, SlotFloat(f, kFgeCombinedCompositeWeight), bright,
                                      glow);
      }
    }
  }

  const uint32_t composite = self->compositeMaterial.get().address;
  stub::Material_SetFloat(f, composite, SlotString(f, kFgeFinalWeightName), self->glowComposite);
  // The draw's own source is glow, so the camera image has to reach the shader as a separate
  // texture.
  stub::Material_SetTexture(f, composite, SlotString(f, kFgeSourceImageName), source);
  stub::Graphics_BlitPass(f, glow, destination, composite, self->compositePass);
  for (const uint32_t t : {glow, bright, scratch}) stub::RenderTexture_ReleaseTemporary(f, t);
}
