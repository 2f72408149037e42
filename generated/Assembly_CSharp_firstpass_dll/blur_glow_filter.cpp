// BlurGlowFilter: its three materials, its support check and its passes.
#include "blur_glow_filter.h"

#include "blur_filter.h"
#include "engine_stubs.h"
#include "screen_filter_helpers.h"

namespace {

// (+o, +o), (-o, +o), (+o, -o), (-o, -o).
constexpr int kBgfTapSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Start, the passes and the render ask for materials by role, so these three functions are where a
// role is tied to its shader pair.
uint32_t CompositeMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return fn::BlurGlowFilter_FirstMaterial(f, self);
}
uint32_t BlurMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return fn::BlurGlowFilter_SecondMaterial(f, self);
}
uint32_t DownsampleMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return fn::BlurGlowFilter_ThirdMaterial(f, self);
}

}  // namespace

// The tint is read from four consecutive slots starting at kBgfTintDefault, in the order red,
// green, blue, alpha; the base constructor runs after the fields are set.
void BlurGlowFilter_ctor(Frame& f, gref<BlurGlowFilter> self) {
  self->glowStrength = SlotFloat(f, kBgfStrengthDefault);
  self->blurPasses = kBgfDefaultPasses;
  self->tapSpread = SlotFloat(f, kBgfSpreadDefault);
  self->tintColour =
      FilterColour(f, SlotFloat(f, kBgfTintDefault), SlotFloat(f, kBgfTintDefault + 1),
                   SlotFloat(f, kBgfTintDefault + 2), SlotFloat(f, kBgfTintDefault + 3));
  stub::MonoBehaviour_ctor(f, self.address);
}

uint32_t BlurGlowFilter_FirstMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return PairMaterial(f, self->firstMaterial, self->firstShader.raw);
}
uint32_t BlurGlowFilter_SecondMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return PairMaterial(f, self->secondMaterial, self->secondShader.raw);
}
uint32_t BlurGlowFilter_ThirdMaterial(Frame& f, gref<BlurGlowFilter> self) {
  return PairMaterial(f, self->thirdMaterial, self->thirdShader.raw);
}

// The fields keep their references after the destruction. The engine's object test is false for a
// destroyed object as well as for none, so a second disable destroys nothing twice.
void BlurGlowFilter_Disable(Frame& f, gref<BlurGlowFilter> self) {
  for (bref<Object>* m : {&self->firstMaterial, &self->secondMaterial, &self->thirdMaterial}) {
    if (stub::Object_op_Implicit(f, m->raw)) stub::Object_DestroyImmediate(f, m->raw);
  }
}

// Off without image effects, or (with one log line) without a down-sample shader; then every
// role's material is made and its shader asked, in the order blur, composite, down-sample, each
// failure switching the filter off.
void BlurGlowFilter_Start(Frame& f, gref<BlurGlowFilter> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  if (stub::Object_op_Equality(f, self->thirdShader.raw, 0)) {
    stub::Debug_Log(f, SlotString(f, kBgfMissingShaderText).address);
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  for (uint32_t (*role)(Frame&, gref<BlurGlowFilter>) :
       {&BlurMaterial, &CompositeMaterial, &DownsampleMaterial}) {
    // A failure does not end the loop: the remaining roles' materials are still made, and the
    // filter may be switched off more than once.
    if (!stub::Shader_get_isSupported(f, stub::Material_get_shader(f, role(f, self)))) {
      stub::Behaviour_set_enabled(f, self.address, false);
    }
  }
}

void BlurGlowFilter_BlurPass(Frame& f, gref<BlurGlowFilter> self, uint32_t source,
                             uint32_t destination, int32_t pass) {
  // The offset grows linearly with the pass index and is rounded to single once, after the sum.
  // With a base of 0.5 and a spread of 0.5, passes 0, 1 and 2 would use 0.5, 1.0 and 1.5.
  const float o = script::ToSingle(script::Widen(SlotFloat(f, kBgfBaseOffset)) +
                                   script::Widen(self->tapSpread) * static_cast<double>(pass));
  // A statement of its own fetches the material before the tap array is made; C++ leaves the order
  // of evaluating call arguments open.
  const uint32_t material = BlurMaterial(f, self);
  stub::Graphics_BlitMultiTap(f, source, destination, material, FourTaps(f, o, kBgfTapSigns));
}

void BlurGlowFilter_DownsamplePass(Frame& f, gref<BlurGlowFilter> self, uint32_t source,
                                   uint32_t destination) {
  const uint32_t material = DownsampleMaterial(f, self);
  const Colour tint = self->tintColour;
  // Only the alpha is divided, the other three components pass unchanged: an alpha of 1 over a
  // divisor of 4 would give 0.25.
  stub::Material_set_color(
      f, material,
      FilterColour(f, tint.r, tint.g, tint.b,
                   script::ToSingle(script::Widen(tint.a) /
                                    script::Widen(SlotFloat(f, kBgfTintAlphaDivisor)))));
  stub::Graphics_BlitMaterial(f, source, destination, DownsampleMaterial(f, self));
}

void BlurGlowFilter_CompositePass(Frame& f, gref<BlurGlowFilter> self, uint32_t source,
                                  uint32_t destination) {
  const uint32_t material = CompositeMaterial(f, self);
  // A strength above 1 cannot raise this alpha any further: 0.4 gives 0.4, but 2 gives 1. The
  // render's boost is the other place where the strength acts.
  const float alpha = stub::Mathf_Clamp01(f, self->glowStrength);
  stub::Material_set_color(
      f, material,
      FilterColour(f, SlotFloat(f, kBgfCompositeColour), SlotFloat(f, kBgfCompositeColour + 1),
                   SlotFloat(f, kBgfCompositeColour + 2), alpha));
  stub::Graphics_BlitMaterial(f, source, destination, CompositeMaterial(f, self));
}

void BlurGlowFilter_Render(Frame& f, gref<BlurGlowFilter> self, uint32_t source,
                           uint32_t destination) {
  // The three settings are clamped in the object itself, before anything reads them, so an
  // out-of-range value stays corrected after this render.
  self->glowStrength = stub::Mathf_ClampFloat(f, self->glowStrength, SlotFloat(f, kBgfStrengthMin),
                                              SlotFloat(f, kBgfStrengthMax));
  self->blurPasses = stub::Mathf_ClampInt(f, self->blurPasses, 0, kBgfMaxPasses);
  self->tapSpread = stub::Mathf_ClampFloat(f, self->tapSpread, SlotFloat(f, kBgfSpreadMin),
                                           SlotFloat(f, kBgfSpreadMax));
  // For a 1280 by 720 source both temporaries are 320 by 180, without a depth buffer.
  const FilterSize first = SizeOf(f, source, kBgfSideDivisor);
  const uint32_t a = stub::RenderTexture_GetTemporary(f, first.width, first.height, 0);
  const FilterSize second = SizeOf(f, source, kBgfSideDivisor);
  const uint32_t b = stub::RenderTexture_GetTemporary(f, second.width, second.height, 0);
  // The first blur pass reads a, and with no passes a itself is composited, so it has to be filled
  // first.
  fn::BlurGlowFilter_DownsamplePass(f, self, source, a);
  // A strength equal to the offset gives a boost of 0, and one a whole divisor above it gives 1;
  // the clamp holds everything outside that span.
  const float boost = script::ToSingle(stub::Mathf_Clamp01(
      f, script::ToSingle(
             (script::Widen(self->glowStrength) - script::Widen(SlotFloat(f, kBgfBoostOffset))) /
             script::Widen(SlotFloat(f, kBgfBoostDivisor)))));
  // Set once before the loop, since every blur pass draws through this material; the boost is
  // added to the alpha alone.
  stub::Material_set_color(
      f, BlurMaterial(f, self),
      FilterColour(f, SlotFloat(f, kBgfBlurColour), SlotFloat(f, kBgfBlurColour + 1),
                   SlotFloat(f, kBgfBlurColour + 2),
                   script::ToSingle(script::Widen(SlotFloat(f, kBgfBlurColour + 3)) +
                                    script::Widen(boost))));
  // Three passes go a to b, b to a, a to b and return b; two return a.
  const uint32_t last =
      AlternatingPasses(a, b, self->blurPasses, [&](uint32_t from, uint32_t to, int32_t i) {
        fn::BlurGlowFilter_BlurPass(f, self, from, to, i);
      });
  // The plain image must be in the destination before the composite draws over it; the other order
  // would wipe out the glow.
  stub::Graphics_Blit(f, source, destination);
  fn::BlurGlowFilter_CompositePass(f, self, last, destination);
  // Released only now, because the composite still reads one of the two.
  stub::RenderTexture_ReleaseTemporary(f, a);
  stub::RenderTexture_ReleaseTemporary(f, b);
}
