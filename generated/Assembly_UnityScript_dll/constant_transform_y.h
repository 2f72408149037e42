// ConstantTransformY: moves its object by stepAmount along its second axis every frame (the
// transform's own step, no frame time).
#pragma once

#include "library.h"

struct ConstantTransformY {
  managed::EngineObject header;
  be<float> stepAmount;  // 0x10: 0 unless the level sets it
};
GUEST_FIELD(ConstantTransformY, stepAmount, 0x10);
GUEST_SIZE(ConstantTransformY, 0x14);

inline constexpr uint32_t kSlotCtyScriptBody = 0x38;
inline constexpr uint32_t kSlotCtyApplyStep = 0x3C;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "constant_transform_y.functions.inc"
#include "script/fragment.h"
