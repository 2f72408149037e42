// RadialBlurShafts: the full-screen image effect that draws streaks spreading from one point of
// the screen (the viewport position of targetTransform, or a fixed point): a mask of the source
// at reduced size (pass 2 with the camera's depth texture, or pass 3 over the camera's
// background), the inherited edge strips over it, a radial blur of 1 to 4 iterations of two
// pass-1 blits, and the tinted composite with the source (pass 0, or 4).
#pragma once

#include "screen_effect_base.h"

struct RadialBlurShafts {
  managed::EngineObject header;
  bref<Object> targetTransform;  // 0x10: scene data
  bref<Object> shaftsShader;     // 0x14: scene data
  bref<Object> shaftsMaterial;   // 0x18: passes 0 to 4
  bref<Object> edgeShader;       // 0x1C: scene data
  bref<Object> edgeMaterial;     // 0x20: the edge strips' material
  be<int32_t> resolutionMode;    // 0x24: chooses the divisor of the reduced temporaries
  be<int32_t> blendMode;         // 0x28: composite pass 0 when 0, 4 otherwise
  be<int32_t> blurIterations;    // 0x2C: clamped into 1..4 by every render
  Colour shaftsColor;            // 0x30
  be<float> blurRadius;          // 0x40
  be<float> shaftsIntensity;     // 0x44
  be<float> shaftsThreshold;     // 0x48
  be<float> screenPositionW;     // 0x4C
  bbool useDepthTexture;         // 0x50
  uint8_t pad51[3];
};
GUEST_FIELD(RadialBlurShafts, targetTransform, 0x10);
GUEST_FIELD(RadialBlurShafts, shaftsShader, 0x14);
GUEST_FIELD(RadialBlurShafts, shaftsMaterial, 0x18);
GUEST_FIELD(RadialBlurShafts, edgeShader, 0x1C);
GUEST_FIELD(RadialBlurShafts, edgeMaterial, 0x20);
GUEST_FIELD(RadialBlurShafts, resolutionMode, 0x24);
GUEST_FIELD(RadialBlurShafts, blendMode, 0x28);
GUEST_FIELD(RadialBlurShafts, blurIterations, 0x2C);
GUEST_FIELD(RadialBlurShafts, shaftsColor, 0x30);
GUEST_FIELD(RadialBlurShafts, blurRadius, 0x40);
GUEST_FIELD(RadialBlurShafts, shaftsIntensity, 0x44);
GUEST_FIELD(RadialBlurShafts, shaftsThreshold, 0x48);
GUEST_FIELD(RadialBlurShafts, screenPositionW, 0x4C);
GUEST_FIELD(RadialBlurShafts, useDepthTexture, 0x50);
GUEST_SIZE(RadialBlurShafts, 0x54);

inline constexpr uint32_t kSlotRbsRender = 0x58;
inline constexpr uint32_t kSlotRbsStart = 0x5C;
inline constexpr uint32_t kSlotRbsCreateMaterials = 0x60;
// The passes of shaftsMaterial.
inline constexpr int32_t kRbsBlurPass = 1;
inline constexpr int32_t kRbsDepthMaskPass = 2;
inline constexpr int32_t kRbsBackgroundMaskPass = 3;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "radial_blur_shafts.functions.inc"
#include "script/fragment.h"
