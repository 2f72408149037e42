// DepthSinglePassEffect: the full-screen image effect that asks its camera for depth-texture mode
// 2 and draws the frame in one blit through one of two passes of its material, chosen by its
// mode, after handing the material a vector of its two factors, a float and a colour.
#pragma once

#include "screen_effect_base.h"

struct DepthSinglePassEffect {
  managed::EngineObject header;
  bref<Object> shader;      // 0x10: scene data
  bref<Object> material;    // 0x14
  be<int32_t> passMode;     // 0x18: 0 draws with pass 0, any other value with pass 1
  be<float> firstFactor;    // 0x1C
  be<float> secondFactor;   // 0x20
  be<float> blendValue;     // 0x24
  Colour effectColour;      // 0x28
};
GUEST_FIELD(DepthSinglePassEffect, shader, 0x10);
GUEST_FIELD(DepthSinglePassEffect, material, 0x14);
GUEST_FIELD(DepthSinglePassEffect, passMode, 0x18);
GUEST_FIELD(DepthSinglePassEffect, firstFactor, 0x1C);
GUEST_FIELD(DepthSinglePassEffect, secondFactor, 0x20);
GUEST_FIELD(DepthSinglePassEffect, blendValue, 0x24);
GUEST_FIELD(DepthSinglePassEffect, effectColour, 0x28);
GUEST_SIZE(DepthSinglePassEffect, 0x38);

inline constexpr uint32_t kSlotDspRender = 0x58;
inline constexpr uint32_t kSlotDspEnable = 0x5C;
inline constexpr uint32_t kSlotDspStart = 0x60;
inline constexpr uint32_t kSlotDspCreateMaterials = 0x64;
// The depth-texture mode bits it asks its camera for.
inline constexpr int32_t kDspDepthMode = 2;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "depth_single_pass_effect.functions.inc"
#include "script/fragment.h"
