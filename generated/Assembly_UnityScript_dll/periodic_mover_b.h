// PeriodicMoverB: writes its object's scale every frame as `axis` times baseValue + valueScale *
// sin(speed * time).
#pragma once

#include "library.h"
#include "periodic_mover_a.h"

struct PeriodicMoverB {
  managed::EngineObject header;
  be<float> baseValue;   // 0x10
  be<float> valueScale;  // 0x14
  Vector3 axis;          // 0x18
  be<float> speed;       // 0x24
};
GUEST_FIELD(PeriodicMoverB, baseValue, 0x10);
GUEST_FIELD(PeriodicMoverB, valueScale, 0x14);
GUEST_FIELD(PeriodicMoverB, axis, 0x18);
GUEST_FIELD(PeriodicMoverB, speed, 0x24);
GUEST_SIZE(PeriodicMoverB, 0x28);

inline constexpr uint32_t kSlotPmbScriptBody = 0x38;
inline constexpr uint32_t kSlotPmbApplyOffset = 0x3C;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "periodic_mover_b.functions.inc"
#include "script/fragment.h"
