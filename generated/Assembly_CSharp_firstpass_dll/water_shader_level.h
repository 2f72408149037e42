// WaterShaderLevel: holds the water surface's material. It limits the material's shader to the
// level of detail of its quality setting, switches the depth keyword pair and asks the main
// camera (and each camera a water tile forwards) for a depth texture. Its first field is the
// material the reflection renderer and the direction vector take.
#pragma once

#include "library.h"

struct WaterShaderLevel {
  managed::EngineObject header;
  bref<Object> surfaceMaterial;  // 0x10: set with the scene
  be<int32_t> qualityLevel;      // 0x14: 2 or more high, 1 medium, 0 or less low
  bbool useDepthTexture;         // 0x18
  uint8_t pad19[3];              // 0x19
};
GUEST_FIELD(WaterShaderLevel, surfaceMaterial, 0x10);
GUEST_FIELD(WaterShaderLevel, qualityLevel, 0x14);
GUEST_FIELD(WaterShaderLevel, useDepthTexture, 0x18);
GUEST_SIZE(WaterShaderLevel, 0x1C);

inline constexpr int32_t kWslDefaultQuality = 2;
// The shader's level of detail for high, medium and low quality.
inline constexpr int32_t kWslHighLod = 501, kWslMediumLod = 301, kWslLowLod = 201;
// The camera's depth-texture flag the water asks for.
inline constexpr int32_t kWslDepthFlag = 1;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "water_shader_level.functions.inc"
#include "script/fragment.h"
