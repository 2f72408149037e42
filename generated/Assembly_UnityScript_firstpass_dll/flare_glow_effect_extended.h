// FlareGlowEffectExtended: the full-screen image effect that copies the camera image into smaller
// images, thresholds and blurs one of them into a glow image, builds a flare in one of three ways
// and draws it into the glow, then draws the glow over a copy of the camera image. It makes its
// eight materials itself (hidden, flags 13) from the shaders its shader notice accepts, and
// queues a mesh draw through its first material for every selected object, seen by its camera.
#pragma once

#include "engine_values.h"
#include "flare_glow_effect.h"
#include "screen_effect_base.h"

struct FlareGlowEffectExtended {
  managed::EngineObject header;
  bref<Object> shaderA;         // 0x10: scene data (every shader)
  bref<Object> materialA;       // 0x14: the selected objects' meshes; made last
  bref<Object> shaderB;         // 0x18
  bref<Object> materialB;       // 0x1C: the tints; made first
  bref<Object> shaderC;         // 0x20
  bref<Object> materialC;       // 0x24: the stage
  bref<Object> shaderD;         // 0x28
  bref<Object> materialD;       // 0x2C: every blur
  bref<Object> shaderE;         // 0x30
  bref<Object> materialE;       // 0x34: the composites
  bref<Object> shaderF;         // 0x38
  bref<Object> materialF;       // 0x3C: the first flare draw
  bref<Object> shaderG;         // 0x40
  bref<Object> materialG;       // 0x44: the second flare draw
  bref<Object> shaderH;         // 0x48
  bref<Object> materialH;       // 0x4C: the thresholds
  bref<managed::String> selectionKey;  // 0x50: the tag of the objects whose meshes are drawn
  be<float> blurSpread;         // 0x54
  be<float> glowIntensity;      // 0x58
  be<float> glowComposite;      // 0x5C
  be<float> glowThreshold;      // 0x60
  be<int32_t> glowIterations;   // 0x64: raised to 1 by the render
  be<int32_t> reservedCount;    // 0x68: read by nothing
  bbool flareEnabled;           // 0x6C
  uint8_t pad6D[3];
  be<int32_t> flareIterations;  // 0x70: not clamped
  be<int32_t> flareMode;        // 0x74: 0, 1, else the default stage
  be<float> flareBlend;         // 0x78
  be<float> flareIntensity;     // 0x7C
  be<float> flareThreshold;     // 0x80
  Colour tintColorA;            // 0x84
  Colour tintColorB;            // 0x94
  Colour tintColorC;            // 0xA4
  Colour tintColorD;            // 0xB4
  be<float> reservedFloat;      // 0xC4: read by nothing
};
GUEST_FIELD(FlareGlowEffectExtended, shaderA, 0x10);
GUEST_FIELD(FlareGlowEffectExtended, materialA, 0x14);
GUEST_FIELD(FlareGlowEffectExtended, materialH, 0x4C);
GUEST_FIELD(FlareGlowEffectExtended, selectionKey, 0x50);
GUEST_FIELD(FlareGlowEffectExtended, blurSpread, 0x54);
GUEST_FIELD(FlareGlowEffectExtended, glowIterations, 0x64);
GUEST_FIELD(FlareGlowEffectExtended, reservedCount, 0x68);
GUEST_FIELD(FlareGlowEffectExtended, flareEnabled, 0x6C);
GUEST_FIELD(FlareGlowEffectExtended, flareIterations, 0x70);
GUEST_FIELD(FlareGlowEffectExtended, flareMode, 0x74);
GUEST_FIELD(FlareGlowEffectExtended, flareThreshold, 0x80);
GUEST_FIELD(FlareGlowEffectExtended, tintColorA, 0x84);
GUEST_FIELD(FlareGlowEffectExtended, tintColorD, 0xB4);
GUEST_FIELD(FlareGlowEffectExtended, reservedFloat, 0xC4);
GUEST_SIZE(FlareGlowEffectExtended, 0xC8);

inline constexpr uint32_t kSlotFgxRender = 0x58;
inline constexpr uint32_t kSlotFgxSubmitSelectedMeshes = 0x5C;
inline constexpr uint32_t kSlotFgxCheckResources = 0x60;
inline constexpr uint32_t kSlotFgxStart = 0x64;
inline constexpr int32_t kFgxGlowIterationsDefault = 3;
inline constexpr int32_t kFgxReservedCountDefault = 1;
inline constexpr int32_t kFgxFlareIterationsDefault = 4;
// The layer of the queued mesh draws.
inline constexpr int32_t kFgxMeshLayer = 0;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "flare_glow_effect_extended.functions.inc"
#include "script/fragment.h"
