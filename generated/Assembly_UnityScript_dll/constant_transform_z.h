// ConstantTransformZ: moves its object by stepAmount along its third axis every frame (the
// transform's own step, no frame time).
#pragma once

#include "library.h"

struct ConstantTransformZ {
  managed::EngineObject header;
  be<float> stepAmount;  // 0x10
};
GUEST_FIELD(ConstantTransformZ, stepAmount, 0x10);
GUEST_SIZE(ConstantTransformZ, 0x14);

inline constexpr uint32_t kSlotCtzScriptBody = 0x38;
inline constexpr uint32_t kSlotCtzApplyStep = 0x3C;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "constant_transform_z.functions.inc"
#include "script/fragment.h"
