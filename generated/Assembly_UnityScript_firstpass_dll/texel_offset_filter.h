// TexelOffsetFilter: the full-screen image effect that hands its material an offset vector of two
// amounts, the horizontal one corrected by the source's aspect ratio, and draws the frame through
// it in one blit.
#pragma once

#include "screen_effect_base.h"

struct TexelOffsetFilter {
  managed::EngineObject header;
  bref<Object> shader;             // 0x10: scene data
  bref<Object> material;           // 0x14
  be<float> horizontalAmount;      // 0x18
  be<float> verticalAmount;        // 0x1C
};
GUEST_FIELD(TexelOffsetFilter, shader, 0x10);
GUEST_FIELD(TexelOffsetFilter, material, 0x14);
GUEST_FIELD(TexelOffsetFilter, horizontalAmount, 0x18);
GUEST_FIELD(TexelOffsetFilter, verticalAmount, 0x1C);
GUEST_SIZE(TexelOffsetFilter, 0x20);

inline constexpr uint32_t kSlotTofRender = 0x58;
inline constexpr uint32_t kSlotTofStart = 0x5C;
inline constexpr uint32_t kSlotTofCreateMaterials = 0x60;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "texel_offset_filter.functions.inc"
#include "script/fragment.h"
