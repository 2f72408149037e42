// DownsampleBlurEffect: the full-screen image effect with three materials that shrinks the source
// (pass 0 of downsampleMaterial), copies the result and blurs it in a fixed number of iterations,
// each a vertical and a horizontal offset blit through blurMaterial, and then draws the
// destination through firstMaterial from a copy of the source with the blurred image and its
// three settings.
#pragma once

#include "screen_effect_base.h"

struct DownsampleBlurEffect {
  managed::EngineObject header;
  bref<Object> firstShader;         // 0x10: scene data
  bref<Object> firstMaterial;       // 0x14: the final pass into the destination
  bref<Object> blurShader;          // 0x18: scene data
  bref<Object> blurMaterial;        // 0x1C: the blur iterations
  bref<Object> downsampleShader;    // 0x20: scene data
  bref<Object> downsampleMaterial;  // 0x24: its pass 0 fills the first reduced texture
  be<float> settingA;               // 0x28: the final pass's settings
  be<float> settingB;               // 0x2C
  be<float> settingC;               // 0x30
  be<float> blurSpread;             // 0x34
};
GUEST_FIELD(DownsampleBlurEffect, firstShader, 0x10);
GUEST_FIELD(DownsampleBlurEffect, firstMaterial, 0x14);
GUEST_FIELD(DownsampleBlurEffect, blurShader, 0x18);
GUEST_FIELD(DownsampleBlurEffect, blurMaterial, 0x1C);
GUEST_FIELD(DownsampleBlurEffect, downsampleShader, 0x20);
GUEST_FIELD(DownsampleBlurEffect, downsampleMaterial, 0x24);
GUEST_FIELD(DownsampleBlurEffect, settingA, 0x28);
GUEST_FIELD(DownsampleBlurEffect, settingB, 0x2C);
GUEST_FIELD(DownsampleBlurEffect, settingC, 0x30);
GUEST_FIELD(DownsampleBlurEffect, blurSpread, 0x34);
GUEST_SIZE(DownsampleBlurEffect, 0x38);

inline constexpr uint32_t kSlotDbeRender = 0x58;
inline constexpr uint32_t kSlotDbeCreateMaterials = 0x5C;
// The number of blur iterations.
inline constexpr int32_t kDbeBlurIterations = 2;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "downsample_blur_effect.functions.inc"
#include "script/fragment.h"
