// MaterialColourPulse: every frame w := (wave(clock x pulseRate) + P0) x P1, the wave being the
// engine's sine. A pulsed channel with base b becomes b + w, or with the target formula
// b - w / (b - (T - b)) for the channel's target T; a channel whose divisor is zero (a base of
// half its target) keeps its base value rather than an infinite or not-a-number colour. The
// other channels and alpha keep the base colour. The colour goes to the
// named property of every material of the object's renderers (children included) that has it.
// The behaviour keeps no state between frames.
#include "looks/material_colour_pulse.h"

#include "engine_stubs.h"
#include "player/managed/exception.h"

namespace {

float Channel(Frame& f, bool pulse, bool toward_target, float base, uint32_t target_slot,
              float w) {
  if (!pulse) return base;
  const double b = script::Widen(base);
  if (!toward_target) return script::ToSingle(b + script::Widen(w));
  const float e = script::ToSingle(script::Widen(SlotFloat(f, target_slot)) - b);
  const double divisor = b - script::Widen(e);
  if (divisor == 0.0) return base;
  return script::ToSingle(b - script::Widen(w) / divisor);
}

}  // namespace

// MaterialColourPulse::.ctor: the engine's white as the base, the property name and the rate.
void MaterialColourPulse_ctor(Frame& f, gref<MaterialColourPulse> self) {
  self->baseColour = stub::Color_get_white(f);
  self->propertyName = SlotString(f, kMcpPropertyName);
  self->pulseRate = SlotFloat(f, kMcpDefaultRate);
}

void MaterialColourPulse_ApplyColour(Frame& f, gref<MaterialColourPulse> self, Colour colour) {
  const uint32_t object = stub::Component_get_gameObject(f, self.address);
  const gref<ArrayOf<gref<Object>>> renderers(
      stub::GameObject_GetComponentsInChildren(f, object, SlotClass(f, kClassRenderer)));
  if (!renderers) managed::ThrowNullReference();
  for (uint32_t r = 0; r < renderers->length(); ++r) {
    const gref<ArrayOf<gref<Object>>> materials(
        stub::Renderer_get_materials(f, renderers->at(r).address));
    if (!materials) managed::ThrowNullReference();
    for (uint32_t m = 0; m < materials->length(); ++m) {
      const gref<Object> material = materials->at(m);
      if (!material) continue;  // a destroyed material leaves an empty place
      if (stub::Material_HasProperty(f, material.address, self->propertyName.get())) {
        stub::Material_SetColor(f, material.address, self->propertyName.get(), colour);
      }
    }
  }
}

void MaterialColourPulse_Pulse(Frame& f, gref<MaterialColourPulse> self) {
  const float t = script::ToSingle(script::Widen(stub::Time_get_time(f)) *
                                   script::Widen(self->pulseRate));
  const float w = script::ToSingle(
      (script::Widen(stub::Mathf_Sin(f, t)) + script::Widen(SlotFloat(f, kMcpWaveOffset))) *
      script::Widen(SlotFloat(f, kMcpWaveScale)));
  const Colour base = self->baseColour;
  const bool toward = self->towardTarget;
  const Colour colour{Channel(f, self->pulseRed, toward, base.r, kMcpTarget + 0, w),
                      Channel(f, self->pulseGreen, toward, base.g, kMcpTarget + 1, w),
                      Channel(f, self->pulseBlue, toward, base.b, kMcpTarget + 2, w), base.a};
  MaterialColourPulse_ApplyColour(f, self, colour);
}

void MaterialColourPulse_Start(Frame&, gref<MaterialColourPulse>) {}
