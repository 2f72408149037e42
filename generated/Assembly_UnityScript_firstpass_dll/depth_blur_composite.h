// DepthBlurComposite: the full-screen image effect that asks for its camera's depth image, draws
// the camera image through a prepass material into a full-size temporary, copies it to half size,
// blurs the half-size copy `blurIterations` times (a vertical and a horizontal pass each) and
// draws the camera image into the destination through its composite material with both images
// and its strength.
#pragma once

#include "screen_effect_base.h"

struct DepthBlurComposite {
  managed::EngineObject header;
  bref<Object> blurShader;         // 0x10: scene data
  bref<Object> blurMaterial;       // 0x14
  bref<Object> prepassShader;      // 0x18: scene data
  bref<Object> prepassMaterial;    // 0x1C
  bref<Object> compositeShader;    // 0x20: scene data
  bref<Object> compositeMaterial;  // 0x24
  be<float> compositeStrength;     // 0x28
  be<int32_t> blurIterations;      // 0x2C: not clamped
  be<float> blurSpread;            // 0x30
};
GUEST_FIELD(DepthBlurComposite, blurShader, 0x10);
GUEST_FIELD(DepthBlurComposite, blurMaterial, 0x14);
GUEST_FIELD(DepthBlurComposite, prepassShader, 0x18);
GUEST_FIELD(DepthBlurComposite, prepassMaterial, 0x1C);
GUEST_FIELD(DepthBlurComposite, compositeShader, 0x20);
GUEST_FIELD(DepthBlurComposite, compositeMaterial, 0x24);
GUEST_FIELD(DepthBlurComposite, compositeStrength, 0x28);
GUEST_FIELD(DepthBlurComposite, blurIterations, 0x2C);
GUEST_FIELD(DepthBlurComposite, blurSpread, 0x30);
GUEST_SIZE(DepthBlurComposite, 0x34);

inline constexpr uint32_t kSlotDbcRender = 0x58;
inline constexpr uint32_t kSlotDbcEnable = 0x5C;
inline constexpr uint32_t kSlotDbcStart = 0x60;
inline constexpr uint32_t kSlotDbcCheckResources = 0x64;
inline constexpr int32_t kDbcBlurIterationsDefault = 1;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "depth_blur_composite.functions.inc"
#include "script/fragment.h"
