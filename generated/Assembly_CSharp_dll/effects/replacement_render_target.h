// ReplacementRenderTarget: makes a camera render into a render texture of 1280 x 720 with a
// replacement shader, and hands the texture to a list of materials.
#pragma once

#include "library.h"

struct ReplacementRenderTarget {
  managed::EngineObject header;
  bref<Object> renderCamera;                  // 0x10
  bref<Object> replacementShader;             // 0x14
  bref<Object> renderTexture;                 // 0x18: made by SetUp
  bref<ArrayOf<gref<Object>>> materials;      // 0x1C: materials that receive the texture
};
GUEST_FIELD(ReplacementRenderTarget, renderCamera, 0x10);
GUEST_FIELD(ReplacementRenderTarget, replacementShader, 0x14);
GUEST_FIELD(ReplacementRenderTarget, renderTexture, 0x18);
GUEST_FIELD(ReplacementRenderTarget, materials, 0x1C);
GUEST_SIZE(ReplacementRenderTarget, 0x20);

inline constexpr int32_t kReplacementTargetWidth = 1280;
inline constexpr int32_t kReplacementTargetHeight = 720;
inline constexpr int32_t kReplacementTargetDepth = 0;
inline constexpr int32_t kReplacementTargetFormat = 7;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/replacement_render_target.functions.inc"
#include "script/fragment.h"
