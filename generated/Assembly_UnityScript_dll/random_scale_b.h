// RandomScaleB: RandomScaleA's work with defaults of its own.
#pragma once

#include "library.h"
#include "random_scale_a.h"

// Lays out a scaler with the same fields as RandomScaleA; factorMin and factorMax must keep these
// names, because the ScaleByRandomFactor template reads them by name.
struct RandomScaleB {
  managed::EngineObject header;
  be<float> factorMin;  // 0x10
  be<float> factorMax;  // 0x14
};
GUEST_FIELD(RandomScaleB, factorMin, 0x10);
GUEST_FIELD(RandomScaleB, factorMax, 0x14);
GUEST_SIZE(RandomScaleB, 0x18);

inline constexpr uint32_t kSlotRsbScriptBody = 0x38;
inline constexpr uint32_t kSlotRsbApplyFactor = 0x3C;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "random_scale_b.functions.inc"
#include "script/fragment.h"
