// NoiseOverlayFilter: its support check, its two materials, the clamp of its settings and its
// one blit.
#include "noise_overlay_filter.h"

#include "engine_stubs.h"
#include "screen_filter_helpers.h"

namespace {

// In the order they are clamped.
constexpr NoiseOverlaySetting kNofClampOrder[] = {
    {&NoiseOverlayFilter::firstLevelMin, kNofFirstLevelMin},
    {&NoiseOverlayFilter::firstLevelMax, kNofFirstLevelMax},
    {&NoiseOverlayFilter::secondLevelMin, kNofSecondLevelMin},
    {&NoiseOverlayFilter::secondLevelMax, kNofSecondLevelMax},
    {&NoiseOverlayFilter::offsetRedrawRate, kNofOffsetRedrawRate},
    {&NoiseOverlayFilter::offsetJitter, kNofOffsetJitter},
    {&NoiseOverlayFilter::firstOverlaySize, kNofFirstOverlaySize},
};

// Products, sums and quotients below are worked in double and rounded to single once at the end,
// so no step between adds a rounding of its own.
double Wide(float v) { return script::Widen(v); }

// The screen's sides over the texture's, in floating point: the screen's width, the texture's
// width, then the two heights.
struct Tiling {
  double x, y;
};
// The sides are made floating point before the division, so a part repeat survives: a 1280 by 720
// screen over a 256 by 256 texture gives 5 and 2.8125.
Tiling TilingOf(Frame& f, uint32_t texture) {
  const int32_t screen_width = stub::Screen_get_width(f);
  const int32_t texture_width = stub::Texture_get_width(f, texture);
  const int32_t screen_height = stub::Screen_get_height(f);
  const int32_t texture_height = stub::Texture_get_height(f, texture);
  return {static_cast<double>(screen_width) / static_cast<double>(texture_width),
          static_cast<double>(screen_height) / static_cast<double>(texture_height)};
}

}  // namespace

void NoiseOverlayFilter_ctor(Frame& f, gref<NoiseOverlayFilter> self) {
  self->usePrimaryMaterial = true;
  // The same table drives the clamp, so a setting added to it gets its default here and its range
  // there.
  for (const NoiseOverlaySetting& s : kNofClampOrder) {
    (*self).*s.field = SlotFloat(f, s.default_slot);
  }
  stub::MonoBehaviour_ctor(f, self.address);
}

void NoiseOverlayFilter_Start(Frame& f, gref<NoiseOverlayFilter> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  // Both shaders must be set before either is asked whether it is supported; a missing one is
  // logged and ends the filter.
  if (stub::Object_op_Equality(f, self->primaryShader.raw, 0) ||
      stub::Object_op_Equality(f, self->alternateShader.raw, 0)) {
    stub::Debug_Log(f, SlotString(f, kNofUnsetShaderText).address);
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  if (!stub::Shader_get_isSupported(f, self->primaryShader.raw)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  // Unlike the primary's, an unsupported alternate shader does not switch the filter off: it only
  // raises the flag that makes CurrentMaterial fall back to the primary material.
  if (!stub::Shader_get_isSupported(f, self->alternateShader.raw)) {
    self->alternateUnsupported = true;
  }
}

// Both materials are made at the first request (the alternate one only while its shader counts
// as supported).
uint32_t NoiseOverlayFilter_CurrentMaterial(Frame& f, gref<NoiseOverlayFilter> self) {
  PairMaterial(f, self->primaryMaterial, self->primaryShader.raw);
  if (!self->alternateUnsupported) {
    PairMaterial(f, self->alternateMaterial, self->alternateShader.raw);
  }
  // The test is (unsupported or primary chosen), so the flag wins: with usePrimaryMaterial false
  // and alternateUnsupported true the primary is still returned.
  return self->alternateUnsupported || self->usePrimaryMaterial ? self->primaryMaterial.raw
                                                                : self->alternateMaterial.raw;
}

// The fields keep their handles, but a destroyed object tests as false, so a second call skips it.
void NoiseOverlayFilter_Disable(Frame& f, gref<NoiseOverlayFilter> self) {
  for (bref<Object>* m : {&self->primaryMaterial, &self->alternateMaterial}) {
    if (stub::Object_op_Implicit(f, m->raw)) stub::Object_DestroyImmediate(f, m->raw);
  }
}

void NoiseOverlayFilter_ClampParameters(Frame& f, gref<NoiseOverlayFilter> self) {
  for (const NoiseOverlaySetting& s : kNofClampOrder) {
    be<float>& field = (*self).*s.field;
    // The clamped value is written back, so a setting out of range is replaced for good and not
    // just for this render.
    field = stub::Mathf_ClampFloat(f, field, SlotFloat(f, s.default_slot + 1),
                                   SlotFloat(f, s.default_slot + 2));
  }
}

void NoiseOverlayFilter_Render(Frame& f, gref<NoiseOverlayFilter> self, uint32_t source,
                               uint32_t destination) {
  // The clamp comes first because offsetRedrawRate and firstOverlaySize are divisors further down.
  fn::NoiseOverlayFilter_ClampParameters(f, self);
  if (self->offsetTimeLeft <= SlotFloat(f, kNofRedrawThreshold)) {
    // The new period is a random share of the factor over the rate: a draw of 0.5 at a rate of 10
    // gives 0.05 times the factor. A higher rate means shorter waits.
    self->offsetTimeLeft =
        script::ToSingle(Wide(stub::Random_get_value(f)) * Wide(SlotFloat(f, kNofPeriodFactor)) /
                         Wide(self->offsetRedrawRate));
    self->secondOffsetX = stub::Random_get_value(f);
    self->secondOffsetY = stub::Random_get_value(f);
  }
  // The frame's time comes off in a re-draw frame too: a new period of 0.01 in a frame of 0.016
  // leaves about -0.006.
  self->offsetTimeLeft =
      script::ToSingle(Wide(self->offsetTimeLeft) - Wide(stub::Time_get_deltaTime(f)));
  const uint32_t m = fn::NoiseOverlayFilter_CurrentMaterial(f, self);
  const uint32_t first = self->firstOverlayTexture.raw, second = self->secondOverlayTexture.raw;
  stub::Material_SetTexture(f, m, SlotString(f, kNofFirstTextureName), first);
  stub::Material_SetTexture(f, m, SlotString(f, kNofSecondTextureName), second);
  // The size divides, so doubling firstOverlaySize halves the repeats of the first overlay and
  // makes its pattern twice as large.
  const double scale = Wide(SlotFloat(f, kNofSizeNumerator)) / Wide(self->firstOverlaySize);

  const float x1 = stub::Random_get_value(f);
  const float y1 = stub::Random_get_value(f);
  const Tiling t1 = TilingOf(f, first);
  stub::Material_SetVector(
      f, m, SlotString(f, kNofFirstVectorName),
      FilterVector(f, x1, y1, script::ToSingle(t1.x * scale), script::ToSingle(t1.y * scale)));

  // The jitter is added to the stored base offset only in the vector sent to the material; it is
  // never written back, so it does not build up from frame to frame.
  const double jitter_x = Wide(stub::Random_get_value(f)) * Wide(self->offsetJitter);
  const double jitter_y = Wide(stub::Random_get_value(f)) * Wide(self->offsetJitter);
  // The second overlay takes its tiling straight from the screen and texture sizes;
  // firstOverlaySize has no part in it.
  const Tiling t2 = TilingOf(f, second);
  stub::Material_SetVector(f, m, SlotString(f, kNofSecondVectorName),
                           FilterVector(f, script::ToSingle(Wide(self->secondOffsetX) + jitter_x),
                                        script::ToSingle(Wide(self->secondOffsetY) + jitter_y),
                                        script::ToSingle(t2.x), script::ToSingle(t2.y)));

  // The x level is drawn from the first pair of bounds and the y level from the second, anew at
  // each render.
  const float level_x = stub::Random_RangeFloat(f, self->firstLevelMin, self->firstLevelMax);
  const float level_y = stub::Random_RangeFloat(f, self->secondLevelMin, self->secondLevelMax);
  stub::Material_SetVector(
      f, m, SlotString(f, kNofLevelName),
      FilterVector(f, level_x, level_y, SlotFloat(f, kNofLevelZ), SlotFloat(f, kNofLevelW)));
  stub::Graphics_BlitMaterial(f, source, destination, m);
}
