// BlurCompositeEffect: the full-screen image effect that copies the camera image twice into
// reduced temporaries, blurs the second copy with one vertical and one horizontal pass, and draws
// the camera image into the destination through its composite material with the blurred image
// and two float settings: five draws a frame.
#pragma once

#include "screen_effect_base.h"

struct BlurCompositeEffect {
  managed::EngineObject header;
  bref<Object> blurMaterial;          // 0x10: both blur passes
  bref<Object> compositeMaterial;     // 0x14: the final draw
  bref<Object> blurShader;            // 0x18: scene data
  bref<Object> compositeShader;       // 0x1C: scene data
  be<float> compositeStrength;        // 0x20: the composite weight
  be<float> compositeSecondParameter; // 0x24: the threshold parameter, a float here
  be<float> blurSpread;               // 0x28
};
GUEST_FIELD(BlurCompositeEffect, blurMaterial, 0x10);
GUEST_FIELD(BlurCompositeEffect, compositeMaterial, 0x14);
GUEST_FIELD(BlurCompositeEffect, blurShader, 0x18);
GUEST_FIELD(BlurCompositeEffect, compositeShader, 0x1C);
GUEST_FIELD(BlurCompositeEffect, compositeStrength, 0x20);
GUEST_FIELD(BlurCompositeEffect, compositeSecondParameter, 0x24);
GUEST_FIELD(BlurCompositeEffect, blurSpread, 0x28);
GUEST_SIZE(BlurCompositeEffect, 0x2C);

inline constexpr uint32_t kSlotBceRender = 0x58;
inline constexpr uint32_t kSlotBceStart = 0x5C;
inline constexpr uint32_t kSlotBceCheckResources = 0x60;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "blur_composite_effect.functions.inc"
#include "script/fragment.h"
