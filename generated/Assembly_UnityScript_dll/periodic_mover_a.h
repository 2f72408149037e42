// PeriodicMoverA: writes its object's scale every frame as `axis` times baseValue + valueScale *
// the wave value, the wave value being waveOffset + waveAmplitude * p with p the phase (the part
// above the floor) of waveFrequency * (wavePhase + speed * time): a ramp along the axis that
// starts over at every whole phase.
#pragma once

#include "library.h"

struct PeriodicMoverA {
  managed::EngineObject header;
  be<float> baseValue;      // 0x10
  be<float> valueScale;     // 0x14
  Vector3 axis;             // 0x18
  be<float> speed;          // 0x24
  be<float> waveAmplitude;  // 0x28
  be<float> waveFrequency;  // 0x2C
  be<float> wavePhase;      // 0x30
  be<float> waveOffset;     // 0x34
};
GUEST_FIELD(PeriodicMoverA, baseValue, 0x10);
GUEST_FIELD(PeriodicMoverA, valueScale, 0x14);
GUEST_FIELD(PeriodicMoverA, axis, 0x18);
GUEST_FIELD(PeriodicMoverA, speed, 0x24);
GUEST_FIELD(PeriodicMoverA, waveAmplitude, 0x28);
GUEST_FIELD(PeriodicMoverA, waveFrequency, 0x2C);
GUEST_FIELD(PeriodicMoverA, wavePhase, 0x30);
GUEST_FIELD(PeriodicMoverA, waveOffset, 0x34);
GUEST_SIZE(PeriodicMoverA, 0x38);

inline constexpr uint32_t kSlotPmaScriptBody = 0x38;
inline constexpr uint32_t kSlotPmaApplyOffset = 0x3C;
inline constexpr uint32_t kSlotPmaWaveValue = 0x40;

// What both movers do with their value v: the scale := axis * (baseValue + valueScale * v).
template <typename Mover>
void WriteAlongAxis(Frame& f, gref<Mover> self, float v);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "periodic_mover_a.functions.inc"
#include "script/fragment.h"

#include "engine_stubs.h"

template <typename Mover>
void WriteAlongAxis(Frame& f, gref<Mover> self, float v) {
  const uint32_t transform = stub::Component_get_transform(f, self.address);
  const float s = script::ToSingle(script::Widen(self->baseValue) +
                                   script::Widen(self->valueScale) * script::Widen(v));
  stub::Transform_set_localScale(f, transform,
                                 stub::Vector3_op_MultiplyVectorFloat(f, self->axis, s));
}
