// PresetPoints: a holder of five points that two operations fill with one of two fixed sets
// (each after its own debug log line) and a third clears. Nothing in the class reads them.
#pragma once

#include "library.h"

struct PresetPoints {
  managed::EngineObject header;
  bref<ArrayOf<Vector3>> points;  // 0x10: five points, or none
};
GUEST_FIELD(PresetPoints, points, 0x10);
GUEST_SIZE(PresetPoints, 0x14);

inline constexpr int32_t kPresetPointCount = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/preset_points.functions.inc"
#include "script/fragment.h"
