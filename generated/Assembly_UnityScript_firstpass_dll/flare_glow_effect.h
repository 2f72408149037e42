// FlareGlowEffect: the full-screen image effect that halves the camera image twice, thresholds
// the quarter-size image and blurs it into a glow image; with its flare stage on it turns a
// thresholded image into a flare (tinted with four colours, streaked, or both) drawn into the
// glow; last it draws the glow into the destination through a chosen pass of its composite
// material, which also receives the camera image.
#pragma once

#include "screen_effect_base.h"

struct FlareGlowEffect {
  managed::EngineObject header;
  bref<Object> tintShader;          // 0x10: scene data (every shader)
  bref<Object> tintMaterial;        // 0x14: the four-colour tint pass
  bref<Object> stageShader;         // 0x18
  bref<Object> stageMaterial;       // 0x1C: the stage pass before the tint pass
  bref<Object> blurShader;          // 0x20
  bref<Object> blurMaterial;        // 0x24: every offset blur
  bref<Object> blendShader;         // 0x28
  bref<Object> blendMaterial;       // 0x2C: the flare into the glow
  bref<Object> compositeShader;     // 0x30
  bref<Object> compositeMaterial;   // 0x34: the halving draws (pass 2) and the final draw
  bref<Object> flareShader;         // 0x38
  bref<Object> flareMaterial;       // 0x3C: the streak's first draws (passes 2, 3, 1)
  bref<Object> thresholdShader;     // 0x40
  bref<Object> thresholdMaterial;   // 0x44: the threshold passes
  be<int32_t> reservedValue;        // 0x48: read by nothing
  be<int32_t> compositePass;        // 0x4C: the final draw's pass
  be<float> blurSpread;             // 0x50
  be<float> glowIntensity;          // 0x54
  be<float> glowComposite;          // 0x58
  be<float> glowThreshold;          // 0x5C
  be<int32_t> glowIterations;       // 0x60: raised to 1 by the render
  bbool flareEnabled;               // 0x64
  uint8_t pad65[3];
  be<int32_t> flareIterations;      // 0x68: not clamped
  be<int32_t> flareMode;            // 0x6C: 0 tint, 1 streak, else both
  be<float> flareStretchWidth;      // 0x70
  be<float> flareIntensity;         // 0x74
  be<float> flareThreshold;         // 0x78
  Colour tintColorA;                // 0x7C
  Colour tintColorB;                // 0x8C
  Colour tintColorC;                // 0x9C
  Colour tintColorD;                // 0xAC
  be<float> reservedFloat;          // 0xBC: read by nothing
};
GUEST_FIELD(FlareGlowEffect, tintShader, 0x10);
GUEST_FIELD(FlareGlowEffect, thresholdMaterial, 0x44);
GUEST_FIELD(FlareGlowEffect, reservedValue, 0x48);
GUEST_FIELD(FlareGlowEffect, compositePass, 0x4C);
GUEST_FIELD(FlareGlowEffect, blurSpread, 0x50);
GUEST_FIELD(FlareGlowEffect, glowIterations, 0x60);
GUEST_FIELD(FlareGlowEffect, flareEnabled, 0x64);
GUEST_FIELD(FlareGlowEffect, flareIterations, 0x68);
GUEST_FIELD(FlareGlowEffect, flareMode, 0x6C);
GUEST_FIELD(FlareGlowEffect, flareThreshold, 0x78);
GUEST_FIELD(FlareGlowEffect, tintColorA, 0x7C);
GUEST_FIELD(FlareGlowEffect, tintColorD, 0xAC);
GUEST_FIELD(FlareGlowEffect, reservedFloat, 0xBC);
GUEST_SIZE(FlareGlowEffect, 0xC0);

inline constexpr uint32_t kSlotFgeRender = 0x58;
inline constexpr uint32_t kSlotFgeCheckResources = 0x5C;
inline constexpr uint32_t kSlotFgeStart = 0x60;
inline constexpr int32_t kFgeGlowIterationsDefault = 2;
inline constexpr int32_t kFgeFlareIterationsDefault = 2;
inline constexpr int32_t kFgeFlareModeDefault = 1;
// The composite material's pass of the two halving draws.
inline constexpr int32_t kFgeHalvingPass = 2;

// What the flare glows share: a colour of four values copied whole into its field; a colour as
// the vector (r, g, b, a) scaled by each factor in turn; and (t, numerator / (base - t), 0, 0) of
// the two constants' slots set as the named vector of the material.
void FlareColour(script::Frame& f, Colour& field, float r, float g, float b, float a);
Vector4 FlareScaledColour(script::Frame& f, const Colour& colour,
                          std::initializer_list<float> factors);
void FlareThresholdVector(script::Frame& f, uint32_t material, uint32_t name, float t,
                          uint32_t numerator, uint32_t base);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "flare_glow_effect.functions.inc"
#include "script/fragment.h"
