// FocalBlurEffect: the depth-of-field effect of nine materials it makes itself (hidden, flags 13)
// and a 1×1 focus texture. Each frame it works out the focal, near and far depths as fractions of
// the camera's far clip distance (the focal one from a target, a distance, or left to auto focus),
// draws the camera image onto itself through the focus material, at quality 2 and above builds a
// blurred layer and composites it back, blurs a reduced copy, and composites the camera image
// with the blurred one into the destination. It asks for its camera's depth image.
#pragma once

#include "screen_effect_base.h"

struct FocalBlurEffect {
  managed::EngineObject header;
  bref<Object> focusBlurShader;            // 0x10: scene data (every shader)
  bref<Object> focusBlurMaterial;          // 0x14: the main blur at quality 1 and above
  bref<Object> focusShader;                // 0x18
  bref<Object> focusMaterial;              // 0x1C: the focus draw
  bref<Object> autoFocusShader;            // 0x20
  bref<Object> autoFocusMaterial;          // 0x24: the focus draw under auto focus
  bref<Object> compositeShader;            // 0x28
  bref<Object> compositeMaterial;          // 0x2C: the final draw
  bref<Object> blurShader;                 // 0x30
  bref<Object> blurMaterial;               // 0x34: the plain blurs
  bref<Object> prePassCompositeShader;     // 0x38
  bref<Object> prePassCompositeMaterial;   // 0x3C: the layer back into the camera image
  bref<Object> prePassDownsampleShader;    // 0x40
  bref<Object> prePassDownsampleMaterial;  // 0x44: the camera image into the layer
  bref<Object> prePassBlurShader;          // 0x48
  bref<Object> prePassBlurMaterial;        // 0x4C: the layer's blur
  bref<Object> focusUpdateShader;          // 0x50
  bref<Object> focusUpdateMaterial;        // 0x54: the focus texture onto itself
  bref<Object> focusTexture;               // 0x58: 1×1, made by the check
  bref<Object> focusTarget;                // 0x5C: a transform, scene data
  be<int32_t> resolutionMode;              // 0x60: the divisor; 2 reads the source directly
  be<int32_t> qualityLevel;                // 0x64
  be<float> focalDistance;                 // 0x68
  be<float> nearDistance;                  // 0x6C
  be<float> farDistance;                   // 0x70: lowered to the far clip distance
  be<float> focalDepth;                    // 0x74: computed
  be<float> nearDepth;                     // 0x78: computed
  be<float> farDepth;                      // 0x7C: computed, never below nearDepth
  be<float> focusFactor;                   // 0x80
  bbool autoFocus;                         // 0x84
  uint8_t pad85[3];
  be<float> focusScale;                    // 0x88
  be<float> autoFocusSpeed;                // 0x8C
  be<int32_t> blurIterations;              // 0x90: raised to 1 by the render
  be<int32_t> prePassIterations;           // 0x94: raised to 1 by the render
  be<float> blurSpread;                    // 0x98
  be<float> prePassSpread;                 // 0x9C
  be<float> prePassParameterA;             // 0xA0
  be<float> prePassParameterB;             // 0xA4
};
GUEST_FIELD(FocalBlurEffect, focusBlurShader, 0x10);
GUEST_FIELD(FocalBlurEffect, focusUpdateMaterial, 0x54);
GUEST_FIELD(FocalBlurEffect, focusTexture, 0x58);
GUEST_FIELD(FocalBlurEffect, focusTarget, 0x5C);
GUEST_FIELD(FocalBlurEffect, resolutionMode, 0x60);
GUEST_FIELD(FocalBlurEffect, focalDistance, 0x68);
GUEST_FIELD(FocalBlurEffect, focalDepth, 0x74);
GUEST_FIELD(FocalBlurEffect, farDepth, 0x7C);
GUEST_FIELD(FocalBlurEffect, autoFocus, 0x84);
GUEST_FIELD(FocalBlurEffect, focusScale, 0x88);
GUEST_FIELD(FocalBlurEffect, blurIterations, 0x90);
GUEST_FIELD(FocalBlurEffect, prePassParameterB, 0xA4);
GUEST_SIZE(FocalBlurEffect, 0xA8);

inline constexpr uint32_t kSlotFbeRender = 0x58;
inline constexpr uint32_t kSlotFbeOnEnable = 0x5C;
inline constexpr uint32_t kSlotFbeStart = 0x60;
inline constexpr uint32_t kSlotFbeCheckResources = 0x64;
inline constexpr int32_t kFbeResolutionModeDefault = 1;
inline constexpr int32_t kFbeQualityLevelDefault = 2;
inline constexpr int32_t kFbeBlurIterationsDefault = 2;
inline constexpr int32_t kFbePrePassIterationsDefault = 2;
// The quality levels from which the main blur goes through the focus blur and the pre-pass runs.
inline constexpr int32_t kFbeFocusBlurQuality = 1;
inline constexpr int32_t kFbePrePassQuality = 2;
// The resolution mode whose blurs read the camera image directly.
inline constexpr int32_t kFbeDirectMode = 2;
// The depth bit of the camera's depth-texture mode, and the sampling settings of the targets.
inline constexpr int32_t kFbeDepthBit = 1;
inline constexpr int32_t kFbePointSampling = 0;
inline constexpr int32_t kFbeLinearSampling = 1;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "focal_blur_effect.functions.inc"
#include "script/fragment.h"
