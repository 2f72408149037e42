// PeriodicMoverA: its defaults, its wave value and the scale it writes.
#include "periodic_mover_a.h"

#include "engine_stubs.h"
#include "script/calls.h"

// Prepares the defaults and turns engine time into a scale. ApplyOffset fetches the wave value
// through the class table, so an override in that slot takes effect, and hands it to
// WriteAlongAxis. The constructor assigns neither wavePhase nor waveOffset.
void PeriodicMoverA_ctor(Frame& f, gref<PeriodicMoverA> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->baseValue = SlotFloat(f, kPmaBaseValue);
  self->valueScale = SlotFloat(f, kPmaValueScale);
  self->axis = stub::Vector3_get_one(f);
  self->speed = SlotFloat(f, kPmaSpeed);
  self->waveAmplitude = SlotFloat(f, kPmaWaveAmplitude);
  self->waveFrequency = SlotFloat(f, kPmaWaveFrequency);
}

// PeriodicMoverA::WaveValue: u = frequency * (phase + speed * time), p = u - floor(u), then
// offset + amplitude * p.
float PeriodicMoverA_WaveValue(Frame& f, gref<PeriodicMoverA> self) {
  const double time = script::Widen(stub::Time_get_time(f));
  const float u =
      script::ToSingle(script::Widen(self->waveFrequency) *
                       (script::Widen(self->wavePhase) + script::Widen(self->speed) * time));
  // Subtracting the floor keeps the ramp rising for negative u too: u = 2.25 gives p = 0.25, and u
  // = -0.25 has floor -1 and gives p = 0.75.
  const float p = script::ToSingle(script::Widen(u) - script::Widen(stub::Mathf_Floor(f, u)));
  return script::ToSingle(script::Widen(self->waveOffset) +
                          script::Widen(self->waveAmplitude) * script::Widen(p));
}

void PeriodicMoverA_ApplyOffset(Frame& f, gref<PeriodicMoverA> self) {
  WriteAlongAxis(f, self, script::CallVirtual<float>(f, self, kSlotPmaWaveValue));
}

void PeriodicMoverA_ScriptBody(Frame&, gref<PeriodicMoverA>) {}
