// AxisSpinner: a decoration that keeps its object turning at constant rates (degrees per second,
// from the scene) about three axes, one relative turn per axis each frame.
#pragma once

#include "library.h"

struct AxisSpinner {
  managed::EngineObject header;
  be<float> rate1;  // 0x10: with the second turn (the up axis)
  be<float> rate2;  // 0x14: with the third turn (the forward axis)
  be<float> rate3;  // 0x18: with the first turn (the right axis)
};
GUEST_FIELD(AxisSpinner, rate1, 0x10);
GUEST_FIELD(AxisSpinner, rate2, 0x14);
GUEST_FIELD(AxisSpinner, rate3, 0x18);
GUEST_SIZE(AxisSpinner, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/axis_spinner.functions.inc"
#include "script/fragment.h"
