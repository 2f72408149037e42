// PlaneReflectionRenderer: a water surface's planar reflection. One reflection camera of its own
// renders the scene mirrored across the plane through its object's position (normal: its up
// direction) into one render texture, which the water material takes under `textureName`. The
// water tiles ask it for each camera about to draw them; it renders at most once per viewing
// camera per frame, whatever number of tiles asks, and never for its own reflection camera.
#pragma once

#include "library.h"

struct PlaneReflectionRenderer {
  managed::EngineObject header;
  bref<String> textureName;         // 0x10: the material's texture parameter for the reflection
  bref<Object> mirrorCamera;        // 0x14: shared by every viewing camera, made on first use
  bref<Object> waterMaterial;       // 0x18: the object's WaterShaderLevel's surface material
  bref<Object> renderedCameras;     // 0x1C: viewing camera -> rendered in this frame (bool)
  be<int32_t> mirrorLayers;         // 0x20: what the reflection draws, the excluded layer aside
  bbool mirrorSky;                  // 0x24: clear with the sky and take the viewer's sky
  uint8_t pad25[3];
  Colour backdropColour;                   // 0x28: the reflection camera's background
  be<float> planeShift;             // 0x38: the plane's shift along its normal
  Vector3 cameraPosition;                   // 0x3C: the viewing camera's, before it is mirrored
};
GUEST_FIELD(PlaneReflectionRenderer, textureName, 0x10);
GUEST_FIELD(PlaneReflectionRenderer, mirrorCamera, 0x14);
GUEST_FIELD(PlaneReflectionRenderer, waterMaterial, 0x18);
GUEST_FIELD(PlaneReflectionRenderer, renderedCameras, 0x1C);
GUEST_FIELD(PlaneReflectionRenderer, mirrorLayers, 0x20);
GUEST_FIELD(PlaneReflectionRenderer, mirrorSky, 0x24);
GUEST_FIELD(PlaneReflectionRenderer, backdropColour, 0x28);
GUEST_FIELD(PlaneReflectionRenderer, planeShift, 0x38);
GUEST_FIELD(PlaneReflectionRenderer, cameraPosition, 0x3C);
GUEST_SIZE(PlaneReflectionRenderer, 0x48);

// The reflection camera's clear modes: with the sky, with the background colour.
inline constexpr int32_t kPrrSkyClear = 1, kPrrColourClear = 2;
inline constexpr int32_t kPrrTextureDepth = 24;
inline constexpr int32_t kPrrTextureHideFlags = 4;
inline constexpr int32_t kPrrForwardPath = 1;  // the camera setting ResetCameraSettings sets

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "plane_reflection_renderer.functions.inc"
#include "script/fragment.h"
