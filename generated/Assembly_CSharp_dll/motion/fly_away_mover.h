// FlyAwayMover: sends its object off along an axis taken from a reference transform, with a
// speed that grows every frame and an axis that bends upward every frame, plus a drift velocity
// that other scripts set.
#pragma once

#include "library.h"

struct FlyAwayMover {
  managed::EngineObject header;
  bref<Object> reference;  // 0x10: a transform whose forward direction seeds the axis
  be<float> rate;          // 0x14: multiplier of the frame time
  Vector3 axis;            // 0x18: the direction handed to the translation
  be<float> travelSpeed;   // 0x24: grows every frame
  be<float> axisRise;      // 0x28: the axis's y after Begin, added (scaled) every frame
  Vector3 velocity;        // 0x2C: drift per unit of scaled time
};
GUEST_FIELD(FlyAwayMover, reference, 0x10);
GUEST_FIELD(FlyAwayMover, rate, 0x14);
GUEST_FIELD(FlyAwayMover, axis, 0x18);
GUEST_FIELD(FlyAwayMover, travelSpeed, 0x24);
GUEST_FIELD(FlyAwayMover, axisRise, 0x28);
GUEST_FIELD(FlyAwayMover, velocity, 0x2C);
GUEST_SIZE(FlyAwayMover, 0x38);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/fly_away_mover.functions.inc"
#include "script/fragment.h"
