// MultiPassImageEffect: the lazily made materials, the start's checks, the frame's passes and the
// disable's release.
#include "effects/multi_pass_image_effect.h"

#include "engine_stubs.h"
#include "player/managed/object.h"

namespace {

// A pair's material: made on its shader when missing (equality with null: none or destroyed),
// stored and hidden; then the field.
uint32_t PairMaterial(Frame& f, bref<Object>& material, uint32_t shader) {
  if (stub::Object_op_Equality(f, material.get().address, 0)) {
    const uint32_t made = managed::NewObject(SlotClass(f, kEffectClassMaterial));
    stub::Material_ctorShader(f, made, shader);
    material = gref<Object>(made);
    stub::Object_set_hideFlags(f, made, kMpieMaterialHideFlags);
  }
  return material.get().address;
}

// A colour of four floats, filled by the engine's constructor in a variable of the frame.
Colour MakeColour(Frame& f, float r, float g, float b, float a) {
  const uint32_t at = f.Alloc(sizeof(Colour));
  stub::Color_ctor(f, at, r, g, b, a);
  return *gref<Colour>(at);
}

float Quotient(float a, float b) { return script::ToSingle(script::Widen(a) / script::Widen(b)); }

bool Supported(Frame& f, uint32_t material) {
  return stub::Shader_get_isSupported(f, stub::Material_get_shader(f, material));
}

}  // namespace

void MultiPassImageEffect_ctor(Frame& f, gref<MultiPassImageEffect> self) {
  self->intensity = SlotFloat(f, kMpieIntensityInitial);
  self->iterations = kMpieDefaultIterations;
  self->spread = SlotFloat(f, kMpieSpreadInitial);
  self->tint = Colour{SlotFloat(f, kMpieTintInitial), SlotFloat(f, kMpieTintInitialG),
                      SlotFloat(f, kMpieTintInitialB), SlotFloat(f, kMpieTintInitialA)};
  stub::MonoBehaviour_ctor(f, self.address);
}

uint32_t MultiPassImageEffect_GetCompositeMaterial(Frame& f, gref<MultiPassImageEffect> self) {
  return PairMaterial(f, self->compositeMaterial, self->compositeShader.get().address);
}

uint32_t MultiPassImageEffect_GetBlurMaterial(Frame& f, gref<MultiPassImageEffect> self) {
  return PairMaterial(f, self->blurMaterial, self->blurShader.get().address);
}

uint32_t MultiPassImageEffect_GetDownsampleMaterial(Frame& f, gref<MultiPassImageEffect> self) {
  return PairMaterial(f, self->downsampleMaterial, self->downsampleShader.get().address);
}

// Off without image effects, or without a down-sample shader (with the log line); otherwise each
// of the three materials' shaders that the platform does not support switches it off (all three
// asked, blur first).
void MultiPassImageEffect_Start(Frame& f, gref<MultiPassImageEffect> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  if (stub::Object_op_Equality(f, self->downsampleShader.get().address, 0)) {
    stub::Debug_Log(f, SlotString(f, kMpieMissingShader).address);
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  if (!Supported(f, fn::MultiPassImageEffect_GetBlurMaterial(f, self))) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
  if (!Supported(f, fn::MultiPassImageEffect_GetCompositeMaterial(f, self))) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
  if (!Supported(f, fn::MultiPassImageEffect_GetDownsampleMaterial(f, self))) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
}

// The composite and blur materials destroyed at once; the down-sample material survives.
void MultiPassImageEffect_ReleaseMaterials(Frame& f, gref<MultiPassImageEffect> self) {
  if (stub::Object_op_Implicit(f, self->compositeMaterial.get().address)) {
    stub::Object_DestroyImmediate(f, self->compositeMaterial.get().address);
  }
  if (stub::Object_op_Implicit(f, self->blurMaterial.get().address)) {
    stub::Object_DestroyImmediate(f, self->blurMaterial.get().address);
  }
}

// The settings clamped and stored back; the source down-sampled into the first quarter-size
// buffer, blurred back and forth between the two, copied into the destination and the buffer
// holding the last result composited over it.
void MultiPassImageEffect_RenderImage(Frame& f, gref<MultiPassImageEffect> self, uint32_t source,
                                      uint32_t destination) {
  self->intensity = stub::Mathf_ClampFloat(f, self->intensity, SlotFloat(f, kMpieIntensityMin),
                                           SlotFloat(f, kMpieIntensityMax));
  self->iterations = stub::Mathf_ClampInt(f, self->iterations, 0, kMpieMaxIterations);
  self->spread = stub::Mathf_ClampFloat(f, self->spread, SlotFloat(f, kMpieSpreadMin),
                                        SlotFloat(f, kMpieSpreadMax));
  const int32_t width = stub::RenderTexture_get_width(f, source) / kMpieBufferDivisor;
  const int32_t height = stub::RenderTexture_get_height(f, source) / kMpieBufferDivisor;
  const uint32_t first = stub::RenderTexture_GetTemporary(f, width, height, 0);
  const uint32_t second = stub::RenderTexture_GetTemporary(f, width, height, 0);
  fn::MultiPassImageEffect_Downsample(f, self, source, first);
  const float boost = stub::Mathf_Clamp01(
      f, Quotient(script::ToSingle(script::Widen(self->intensity) -
                                   script::Widen(SlotFloat(f, kMpieBoostOffset))),
                  SlotFloat(f, kMpieBoostDivisor)));
  stub::Material_set_color(
      f, fn::MultiPassImageEffect_GetBlurMaterial(f, self),
      MakeColour(f, SlotFloat(f, kMpieBlurColour), SlotFloat(f, kMpieBlurColourG),
                 SlotFloat(f, kMpieBlurColourB),
                 script::ToSingle(script::Widen(SlotFloat(f, kMpieBlurAlphaBase)) +
                                  script::Widen(boost))));
  bool in_first = true;
  for (int32_t i = 0; i < self->iterations; ++i) {
    if (in_first) {
      fn::MultiPassImageEffect_TapBlur(f, self, first, second, i);
    } else {
      fn::MultiPassImageEffect_TapBlur(f, self, second, first, i);
    }
    in_first = !in_first;
  }
  stub::Graphics_Blit(f, source, destination);
  fn::MultiPassImageEffect_CompositeGlow(f, self, in_first ? first : second, destination);
  stub::RenderTexture_ReleaseTemporary(f, first);
  stub::RenderTexture_ReleaseTemporary(f, second);
}

void MultiPassImageEffect_Downsample(Frame& f, gref<MultiPassImageEffect> self, uint32_t source,
                                     uint32_t destination) {
  const uint32_t material = fn::MultiPassImageEffect_GetDownsampleMaterial(f, self);
  const Colour tint = self->tint;
  stub::Material_set_color(
      f, material,
      MakeColour(f, tint.r, tint.g, tint.b, Quotient(tint.a, SlotFloat(f, kMpieTintAlphaDivisor))));
  stub::Graphics_BlitMaterial(f, source, destination, material);
}

// Four taps at (o, o), (-o, o), (o, -o), (-o, -o), o growing by the spread with each pass.
void MultiPassImageEffect_TapBlur(Frame& f, gref<MultiPassImageEffect> self, uint32_t source,
                                  uint32_t destination, int32_t pass) {
  const float o = script::ToSingle(script::Widen(SlotFloat(f, kMpieTapBase)) +
                                   static_cast<double>(pass) * script::Widen(self->spread));
  const Array<unity::Vector2> taps =
      managed::NewArray<unity::Vector2>(SlotClass(f, kEffectClassVector2), kMpieTaps);
  taps->set(0, unity::Vector2{o, o});
  taps->set(1, unity::Vector2{-o, o});
  taps->set(2, unity::Vector2{o, -o});
  taps->set(3, unity::Vector2{-o, -o});
  stub::Graphics_BlitMultiTap(f, source, destination,
                              fn::MultiPassImageEffect_GetBlurMaterial(f, self), taps.address);
}

void MultiPassImageEffect_CompositeGlow(Frame& f, gref<MultiPassImageEffect> self, uint32_t source,
                                        uint32_t destination) {
  const uint32_t material = fn::MultiPassImageEffect_GetCompositeMaterial(f, self);
  stub::Material_set_color(
      f, material,
      MakeColour(f, SlotFloat(f, kMpieCompositeColour), SlotFloat(f, kMpieCompositeColourG),
                 SlotFloat(f, kMpieCompositeColourB), stub::Mathf_Clamp01(f, self->intensity)));
  stub::Graphics_BlitMaterial(f, source, destination, material);
}
