// WaterReflectRefract: a water surface that, for each camera about to draw it, renders the scene
// mirrored across its plane (reflection) and seen through it (refraction) with extra cameras of
// its own into two render textures, hands them to the surface's material and switches the
// keyword of its mode on. The mode in effect is the smaller of the one the surface asks for and
// the one the platform and the material support. It also scrolls the material's waves every
// frame and releases its cameras and textures when it is disabled.
#pragma once

#include "library.h"

// The surface's modes: no pass (flat), the reflection only, the reflection and the refraction.
enum SurfaceMode : int32_t { kFlat = 0, kReflectOnly = 1, kReflectRefract = 2 };

struct WaterReflectRefract {
  managed::EngineObject header;
  bref<Object> reflectionCameraTable;  // 0x10: viewing camera -> its reflection camera
  bref<Object> refractionCameraTable;  // 0x14: viewing camera -> its refraction camera
  bref<Object> reflectionTarget;       // 0x18: the render texture every reflection goes into
  bref<Object> refractionTarget;       // 0x1C
  be<int32_t> requestedMode;           // 0x20: a SurfaceMode, never limited
  bbool zeroSettingInPasses;           // 0x24: the per-pixel light count is 0 while passes run
  uint8_t pad25[3];
  be<int32_t> targetSize;              // 0x28: both targets' width and height
  be<float> planeShift;                // 0x2C: the clip plane's shift along the normal
  be<int32_t> reflectionMask;          // 0x30: layers the reflection draws (the water's excluded)
  be<int32_t> refractionMask;          // 0x34
  be<int32_t> supportedMode;           // 0x38: 0, 1 or 2, found anew by every pass
  be<int32_t> reflectionTargetSize;    // 0x3C: targetSize when reflectionTarget was made
  be<int32_t> refractionTargetSize;    // 0x40
};
GUEST_FIELD(WaterReflectRefract, reflectionCameraTable, 0x10);
GUEST_FIELD(WaterReflectRefract, refractionCameraTable, 0x14);
GUEST_FIELD(WaterReflectRefract, reflectionTarget, 0x18);
GUEST_FIELD(WaterReflectRefract, refractionTarget, 0x1C);
GUEST_FIELD(WaterReflectRefract, requestedMode, 0x20);
GUEST_FIELD(WaterReflectRefract, zeroSettingInPasses, 0x24);
GUEST_FIELD(WaterReflectRefract, targetSize, 0x28);
GUEST_FIELD(WaterReflectRefract, planeShift, 0x2C);
GUEST_FIELD(WaterReflectRefract, reflectionMask, 0x30);
GUEST_FIELD(WaterReflectRefract, refractionMask, 0x34);
GUEST_FIELD(WaterReflectRefract, supportedMode, 0x38);
GUEST_FIELD(WaterReflectRefract, reflectionTargetSize, 0x3C);
GUEST_FIELD(WaterReflectRefract, refractionTargetSize, 0x40);
GUEST_SIZE(WaterReflectRefract, 0x44);

// One flag for every surface: true while any of them renders its passes, so that the surfaces an
// extra camera sees return at once and no pass nests.
struct WaterReflectRefractStatics {
  bbool renderingNow;
  uint8_t pad1[3];
};
GUEST_SIZE(WaterReflectRefractStatics, 4);

inline constexpr int32_t kWrrDefaultMode = kReflectRefract;
inline constexpr int32_t kWrrDefaultTargetSize = 256;
inline constexpr int32_t kWrrDefaultMask = -1;
// The layer no extra camera draws (the water's own): its bit is always taken out of the masks.
inline constexpr uint32_t kWrrKeptLayers = 0xFFFFFFEFu;
inline constexpr int32_t kWrrTargetDepth = 16;
inline constexpr int32_t kWrrTargetHideFlags = 4;
inline constexpr int32_t kWrrCameraHideFlags = 13;
inline constexpr int32_t kWrrSkyClear = 1;  // the clear mode that clears with the sky

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "water_reflect_refract.functions.inc"
#include "script/fragment.h"
