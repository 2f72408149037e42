// AxisLookController: turns its object from two named input axes, as a look control does. The
// first axis turns the object about its second rotation axis without limit; the second moves an
// angle held between two limits, which becomes the object's first angle, negated. The mode
// chooses both axes (0), the first only (1) or the second only (any other value). At start the
// object's physics body, when it has one, stops turning by itself.
#pragma once

#include "library.h"

struct AxisLookController {
  managed::EngineObject header;
  be<int32_t> lookMode;             // 0x10
  be<float> firstAxisSensitivity;   // 0x14
  be<float> secondAxisSensitivity;  // 0x18
  be<float> firstAxisMin;           // 0x1C: a setting nothing reads
  be<float> firstAxisMax;           // 0x20: a setting nothing reads
  be<float> secondAxisMin;          // 0x24
  be<float> secondAxisMax;          // 0x28
  be<float> secondAxisAngle;        // 0x2C: kept within the second axis's limits
};
GUEST_FIELD(AxisLookController, lookMode, 0x10);
GUEST_FIELD(AxisLookController, firstAxisSensitivity, 0x14);
GUEST_FIELD(AxisLookController, firstAxisMin, 0x1C);
GUEST_FIELD(AxisLookController, secondAxisMax, 0x28);
GUEST_FIELD(AxisLookController, secondAxisAngle, 0x2C);
GUEST_SIZE(AxisLookController, 0x30);

inline constexpr int32_t kAlcBothAxes = 0;
inline constexpr int32_t kAlcFirstAxisOnly = 1;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "axis_look_controller.functions.inc"
#include "script/fragment.h"
