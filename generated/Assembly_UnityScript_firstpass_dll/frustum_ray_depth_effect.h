// FrustumRayDepthEffect: the full-screen image effect that hands its one material the four rays
// from its camera to the corners of the far clip plane, as the rows of a matrix, with the
// camera's position, two parameter vectors, a scalar and a colour, and draws the source into the
// destination as one quad whose vertices carry, as z, the row of their own corner's ray.
#pragma once

#include "screen_effect_base.h"

struct FrustumRayDepthEffect {
  managed::EngineObject header;
  bref<Object> shader;          // 0x10: scene data
  bref<Object> material;        // 0x14
  be<int32_t> quadPass;         // 0x18: the pass the quad is drawn with
  be<float> cameraNear;         // 0x1C: the camera's values, refreshed by every render
  be<float> cameraFar;          // 0x20
  be<float> cameraFieldOfView;  // 0x24
  be<float> cameraAspect;       // 0x28
  be<float> distanceOffset;     // 0x2C
  be<float> amount;             // 0x30
  be<float> rangeSize;          // 0x34
  be<float> rangeBase;          // 0x38
  Colour effectColour;          // 0x3C
};
GUEST_FIELD(FrustumRayDepthEffect, shader, 0x10);
GUEST_FIELD(FrustumRayDepthEffect, material, 0x14);
GUEST_FIELD(FrustumRayDepthEffect, quadPass, 0x18);
GUEST_FIELD(FrustumRayDepthEffect, cameraNear, 0x1C);
GUEST_FIELD(FrustumRayDepthEffect, cameraFar, 0x20);
GUEST_FIELD(FrustumRayDepthEffect, cameraFieldOfView, 0x24);
GUEST_FIELD(FrustumRayDepthEffect, cameraAspect, 0x28);
GUEST_FIELD(FrustumRayDepthEffect, distanceOffset, 0x2C);
GUEST_FIELD(FrustumRayDepthEffect, amount, 0x30);
GUEST_FIELD(FrustumRayDepthEffect, rangeSize, 0x34);
GUEST_FIELD(FrustumRayDepthEffect, rangeBase, 0x38);
GUEST_FIELD(FrustumRayDepthEffect, effectColour, 0x3C);
GUEST_SIZE(FrustumRayDepthEffect, 0x4C);

inline constexpr uint32_t kSlotFrdRender = 0x58;
inline constexpr uint32_t kSlotFrdEnable = 0x5C;
inline constexpr uint32_t kSlotFrdStart = 0x60;
inline constexpr uint32_t kSlotFrdCreateMaterials = 0x64;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "frustum_ray_depth_effect.functions.inc"
#include "script/fragment.h"
