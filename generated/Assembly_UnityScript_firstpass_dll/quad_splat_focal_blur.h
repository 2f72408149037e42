// QuadSplatFocalBlur: the depth-of-field effect with three materials (blurMaterial for every blur
// step, mainMaterial for the focal passes, shrinks and composites, the optional splatMaterial for
// one textured quad per texel of a reduced texture). Each frame it works out the focal plane's
// depth as a fraction of the camera's depth range, hands mainMaterial the ranges around it, and
// runs a background stage and, when asked for and the focal plane lies far enough out, a
// foreground stage: shrink, blur at medium and low size, optional quad splats, composite. The
// reduced sizes follow resolutionMode.
#pragma once

#include "screen_effect_base.h"

struct QuadSplatFocalBlur {
  managed::EngineObject header;
  bref<Object> focalTransform;        // 0x10: when live, the focal plane passes through it
  bref<Object> blurShader;            // 0x14: scene data
  bref<Object> blurMaterial;          // 0x18
  bref<Object> mainShader;            // 0x1C: scene data
  bref<Object> mainMaterial;          // 0x20
  bref<Object> splatShader;           // 0x24: scene data
  bref<Object> splatTexture;          // 0x28: scene data
  bref<Object> splatMaterial;         // 0x2C
  bref<Object> fullSizeTexture;       // 0x30: the work textures of one frame
  bref<Object> mediumTexture;         // 0x34
  bref<Object> mediumResultTexture;   // 0x38
  bref<Object> lowTexture;            // 0x3C
  bref<Object> splatTargetTexture;    // 0x40
  bref<Object> splatSourceTexture;    // 0x44
  be<int32_t> blurLayers;             // 0x48: above 1 asks for the foreground stage
  be<int32_t> resolutionMode;         // 0x4C
  bbool simpleFocus;                  // 0x50
  uint8_t pad51[3];
  be<float> focalDistance;            // 0x54
  be<float> focalSize;                // 0x58
  be<float> manualFocalDistance;      // 0x5C
  be<float> manualNearRange;          // 0x60
  be<float> manualFarRange;           // 0x64
  be<float> nearRange;                // 0x68
  be<float> farRange;                 // 0x6C
  be<float> focalDepth;               // 0x70
  be<float> falloffDistance;          // 0x74
  be<int32_t> blurIterations;         // 0x78
  be<float> blurSpread;               // 0x7C
  be<float> focalFloatParam;          // 0x80
  bbool alternateComposite;           // 0x84
  uint8_t pad85[3];
  be<int32_t> splatLayers;            // 0x88: bit 0 background, bit 1 foreground
  be<float> aspectRatio;              // 0x8C
  be<float> offsetScale;              // 0x90
  bbool quadSplat;                    // 0x94
  bbool quadSplatSupported;           // 0x95
  uint8_t pad96[2];
  be<float> splatScale;               // 0x98
  be<float> splatFloatParam;          // 0x9C
  be<float> splatVectorX;             // 0xA0
  be<float> splatVectorY;             // 0xA4
  be<int32_t> splatDivider;           // 0xA8
};
GUEST_FIELD(QuadSplatFocalBlur, focalTransform, 0x10);
GUEST_FIELD(QuadSplatFocalBlur, blurMaterial, 0x18);
GUEST_FIELD(QuadSplatFocalBlur, mainMaterial, 0x20);
GUEST_FIELD(QuadSplatFocalBlur, splatMaterial, 0x2C);
GUEST_FIELD(QuadSplatFocalBlur, fullSizeTexture, 0x30);
GUEST_FIELD(QuadSplatFocalBlur, splatSourceTexture, 0x44);
GUEST_FIELD(QuadSplatFocalBlur, blurLayers, 0x48);
GUEST_FIELD(QuadSplatFocalBlur, simpleFocus, 0x50);
GUEST_FIELD(QuadSplatFocalBlur, focalDistance, 0x54);
GUEST_FIELD(QuadSplatFocalBlur, focalDepth, 0x70);
GUEST_FIELD(QuadSplatFocalBlur, blurIterations, 0x78);
GUEST_FIELD(QuadSplatFocalBlur, alternateComposite, 0x84);
GUEST_FIELD(QuadSplatFocalBlur, splatLayers, 0x88);
GUEST_FIELD(QuadSplatFocalBlur, aspectRatio, 0x8C);
GUEST_FIELD(QuadSplatFocalBlur, quadSplat, 0x94);
GUEST_FIELD(QuadSplatFocalBlur, quadSplatSupported, 0x95);
GUEST_FIELD(QuadSplatFocalBlur, splatScale, 0x98);
GUEST_FIELD(QuadSplatFocalBlur, splatDivider, 0xA8);
GUEST_SIZE(QuadSplatFocalBlur, 0xAC);

struct QuadSplatFocalBlurStatics {
  be<int32_t> shrinkPass;       // 0x00: the pass of ShrinkInto
  be<float> splatSpreadFactor;  // 0x04
};
GUEST_FIELD(QuadSplatFocalBlurStatics, shrinkPass, 0x00);
GUEST_FIELD(QuadSplatFocalBlurStatics, splatSpreadFactor, 0x04);
GUEST_SIZE(QuadSplatFocalBlurStatics, 8);

inline constexpr uint32_t kSlotQsfPrepareWorkTextures = 0x58;
inline constexpr uint32_t kSlotQsfFreeWorkTextures = 0x5C;
inline constexpr uint32_t kSlotQsfDrawSplats = 0x60;
inline constexpr uint32_t kSlotQsfShrinkInto = 0x64;
inline constexpr uint32_t kSlotQsfFourDirectionBlur = 0x68;
inline constexpr uint32_t kSlotQsfSeparableBlurWithTap = 0x6C;
inline constexpr uint32_t kSlotQsfSeparableBlur = 0x70;
inline constexpr uint32_t kSlotQsfRender = 0x74;
inline constexpr uint32_t kSlotQsfLowDivider = 0x78;
inline constexpr uint32_t kSlotQsfMediumDivider = 0x7C;
inline constexpr uint32_t kSlotQsfDistanceToViewportDepth = 0x80;
inline constexpr uint32_t kSlotQsfEnable = 0x84;
inline constexpr uint32_t kSlotQsfDisable = 0x88;
inline constexpr uint32_t kSlotQsfStart = 0x8C;
inline constexpr uint32_t kSlotQsfCreateMaterials = 0x90;
inline constexpr int32_t kQsfShrinkPass = 6;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "quad_splat_focal_blur.functions.inc"
#include "script/fragment.h"
