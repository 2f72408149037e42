// DepthThreeMaterialEffect: the full-screen image effect that asks its camera for depth-texture
// mode 2 and draws with three materials the scene gives it (it makes none): the first runs from
// the source into the source itself, then the third draws the source into the destination, or
// the second does with the source as its texture.
#pragma once

#include "screen_effect_base.h"

struct DepthThreeMaterialEffect {
  managed::EngineObject header;
  bref<Object> firstShader;     // 0x10: named in the notice when firstMaterial is missing
  bref<Object> firstMaterial;   // 0x14: the source-to-source pass
  bref<Object> secondShader;    // 0x18
  bref<Object> secondMaterial;  // 0x1C: the final pass when useThirdMaterial is clear
  bref<Object> thirdShader;     // 0x20
  bref<Object> thirdMaterial;   // 0x24: the final pass when useThirdMaterial is set
  be<float> firstFactor;        // 0x28
  be<float> secondFactor;       // 0x2C
  be<float> depthLimit;         // 0x30: capped by a module constant
  be<float> secondPassValue;    // 0x34
  bbool useThirdMaterial;       // 0x38
  uint8_t pad39[3];
  be<int32_t> stepCount;        // 0x3C
};
GUEST_FIELD(DepthThreeMaterialEffect, firstShader, 0x10);
GUEST_FIELD(DepthThreeMaterialEffect, firstMaterial, 0x14);
GUEST_FIELD(DepthThreeMaterialEffect, secondShader, 0x18);
GUEST_FIELD(DepthThreeMaterialEffect, secondMaterial, 0x1C);
GUEST_FIELD(DepthThreeMaterialEffect, thirdShader, 0x20);
GUEST_FIELD(DepthThreeMaterialEffect, thirdMaterial, 0x24);
GUEST_FIELD(DepthThreeMaterialEffect, firstFactor, 0x28);
GUEST_FIELD(DepthThreeMaterialEffect, secondFactor, 0x2C);
GUEST_FIELD(DepthThreeMaterialEffect, depthLimit, 0x30);
GUEST_FIELD(DepthThreeMaterialEffect, secondPassValue, 0x34);
GUEST_FIELD(DepthThreeMaterialEffect, useThirdMaterial, 0x38);
GUEST_FIELD(DepthThreeMaterialEffect, stepCount, 0x3C);
GUEST_SIZE(DepthThreeMaterialEffect, 0x40);

inline constexpr uint32_t kSlotDtmRender = 0x58;
inline constexpr uint32_t kSlotDtmEnable = 0x5C;
inline constexpr uint32_t kSlotDtmStart = 0x60;
inline constexpr uint32_t kSlotDtmCreateMaterials = 0x64;
// The depth-texture mode bits it asks its camera for.
inline constexpr int32_t kDtmDepthMode = 2;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "depth_three_material_effect.functions.inc"
#include "script/fragment.h"
