// FocalBlurSingleMaterial: the depth-of-field effect that draws everything through one material
// made from its shader. Each frame it places a focal point in front of its camera, hands the
// material that point's depth as a fraction of the far clip distance with a band around it, then
// runs an optional pre-pass (pass 0, blurred small with pass 3, brought back with pass 7), a pass
// of the source (5), a blur of a reduced copy (6) and the composite (1, or 4).
#pragma once

#include "screen_effect_base.h"

struct FocalBlurSingleMaterial {
  managed::EngineObject header;
  bref<Object> shader;             // 0x10: scene data
  bref<Object> material;           // 0x14
  be<int32_t> downsampleDivisor;   // 0x18: clamped into 1..4 by every render
  be<int32_t> blurIterations;      // 0x1C: clamped into 0..4 by every render
  bbool prepass;                   // 0x20
  uint8_t pad21[3];
  be<int32_t> prepassIterations;   // 0x24: never clamped
  be<float> blurSpread;            // 0x28
  be<float> focalDistance;         // 0x2C: world units along the camera's forward direction
  be<float> focalDepthFactor;      // 0x30
  bbool alternateComposite;        // 0x34: composite pass 4 when set, 1 when clear
  uint8_t pad35[3];
  be<float> focalNear;             // 0x38: the band, recomputed by every render
  be<float> focalDepth;            // 0x3C
  be<float> focalFar;              // 0x40
  be<float> focalDepthScaled;      // 0x44
};
GUEST_FIELD(FocalBlurSingleMaterial, shader, 0x10);
GUEST_FIELD(FocalBlurSingleMaterial, material, 0x14);
GUEST_FIELD(FocalBlurSingleMaterial, downsampleDivisor, 0x18);
GUEST_FIELD(FocalBlurSingleMaterial, blurIterations, 0x1C);
GUEST_FIELD(FocalBlurSingleMaterial, prepass, 0x20);
GUEST_FIELD(FocalBlurSingleMaterial, prepassIterations, 0x24);
GUEST_FIELD(FocalBlurSingleMaterial, blurSpread, 0x28);
GUEST_FIELD(FocalBlurSingleMaterial, focalDistance, 0x2C);
GUEST_FIELD(FocalBlurSingleMaterial, focalDepthFactor, 0x30);
GUEST_FIELD(FocalBlurSingleMaterial, alternateComposite, 0x34);
GUEST_FIELD(FocalBlurSingleMaterial, focalNear, 0x38);
GUEST_FIELD(FocalBlurSingleMaterial, focalDepth, 0x3C);
GUEST_FIELD(FocalBlurSingleMaterial, focalFar, 0x40);
GUEST_FIELD(FocalBlurSingleMaterial, focalDepthScaled, 0x44);
GUEST_SIZE(FocalBlurSingleMaterial, 0x48);

inline constexpr uint32_t kSlotFbsRender = 0x58;
inline constexpr uint32_t kSlotFbsEnable = 0x5C;
inline constexpr uint32_t kSlotFbsStart = 0x60;
inline constexpr uint32_t kSlotFbsCreateMaterials = 0x64;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "focal_blur_single_material.functions.inc"
#include "script/fragment.h"
