// ThreeFloatFilter: the full-screen image effect that draws its camera's frame through a material
// with three float parameters, or copies the frame unchanged while applyMaterial is clear. The
// game's level start writes its values to adjust the camera's picture from the saved settings.
#pragma once

#include "screen_effect_base.h"

struct ThreeFloatFilter {
  managed::EngineObject header;
  bref<Object> shader;    // 0x10
  bref<Object> material;  // 0x14
  be<float> firstValue;   // 0x18
  be<float> secondValue;  // 0x1C
  be<float> thirdValue;   // 0x20
  bbool applyMaterial;    // 0x24: set, the frame is drawn through the material
  uint8_t pad25[3];       // 0x25
};
GUEST_FIELD(ThreeFloatFilter, shader, 0x10);
GUEST_FIELD(ThreeFloatFilter, material, 0x14);
GUEST_FIELD(ThreeFloatFilter, firstValue, 0x18);
GUEST_FIELD(ThreeFloatFilter, secondValue, 0x1C);
GUEST_FIELD(ThreeFloatFilter, thirdValue, 0x20);
GUEST_FIELD(ThreeFloatFilter, applyMaterial, 0x24);
GUEST_SIZE(ThreeFloatFilter, 0x28);

inline constexpr uint32_t kSlotTffRender = 0x58;
inline constexpr uint32_t kSlotTffStart = 0x5C;
inline constexpr uint32_t kSlotTffCreateMaterials = 0x60;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "three_float_filter.functions.inc"
#include "script/fragment.h"
