// WaterPatch: a tile of a water surface. At start it finds its partners, the plane reflection
// renderer and the water shader level, on its parent (on itself when it has none); for each
// camera about to draw the tile it hands the tile's transform and that camera to both.
#pragma once

#include "library.h"

struct WaterPatch {
  managed::EngineObject header;
  bref<Object> reflectionRenderer;  // 0x10: a PlaneReflectionRenderer
  bref<Object> shaderLevel;         // 0x14: a WaterShaderLevel
};
GUEST_FIELD(WaterPatch, reflectionRenderer, 0x10);
GUEST_FIELD(WaterPatch, shaderLevel, 0x14);
GUEST_SIZE(WaterPatch, 0x18);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "water_patch.functions.inc"
#include "script/fragment.h"
