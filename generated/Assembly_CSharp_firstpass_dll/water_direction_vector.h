// WaterDirectionVector: every frame hands the water material, through the object's shader level,
// the forward direction of its source's transform as a 4-vector (w = 0): the light direction the
// water shader reads.
#pragma once

#include "water_shader_level.h"

struct WaterDirectionVector {
  managed::EngineObject header;
  bref<Object> directionSource;        // 0x10: a component; set with the scene
  bref<WaterShaderLevel> shaderLevel;  // 0x14: the object's, looked up at start and when missing
};
GUEST_FIELD(WaterDirectionVector, directionSource, 0x10);
GUEST_FIELD(WaterDirectionVector, shaderLevel, 0x14);
GUEST_SIZE(WaterDirectionVector, 0x18);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "water_direction_vector.functions.inc"
#include "script/fragment.h"

// The WaterShaderLevel on the component's object, type-checked (null when it has none).
uint32_t OwnShaderLevel(script::Frame& f, uint32_t component);
