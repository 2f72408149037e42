// ShuttlePatrol: moves its object at a constant velocity in scaled time; near a waypoint it
// reverses the x velocity, swaps its two visuals (when it has a second one), shifts its part
// transforms along x and takes the next waypoint.
#pragma once

#include "library.h"

struct ShuttlePatrol {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> waypoints;     // 0x10: components visited in turn
  bref<Object> firstVisual;                  // 0x14: a game object, shown in phase 0
  bref<Object> secondVisual;                 // 0x18: optional, shown in phase 1
  bref<ArrayOf<gref<Object>>> shiftedParts;  // 0x1C: transforms moved along x at each swap
  bref<Object> currentTarget;                // 0x20
  be<int32_t> visualPhase;                   // 0x24: 0 or 1
  be<int32_t> targetIndex;                   // 0x28
  be<float> velocityX;                       // 0x2C: reversed at each waypoint
  be<float> velocityY;                       // 0x30
  be<float> velocityZ;                       // 0x34
  bbool unusedFlag;                          // 0x38: set by the constructor, read by nothing
  uint8_t pad39[3];                          // 0x39
};
GUEST_FIELD(ShuttlePatrol, waypoints, 0x10);
GUEST_FIELD(ShuttlePatrol, shiftedParts, 0x1C);
GUEST_FIELD(ShuttlePatrol, currentTarget, 0x20);
GUEST_FIELD(ShuttlePatrol, visualPhase, 0x24);
GUEST_FIELD(ShuttlePatrol, targetIndex, 0x28);
GUEST_FIELD(ShuttlePatrol, velocityX, 0x2C);
GUEST_FIELD(ShuttlePatrol, velocityZ, 0x34);
GUEST_FIELD(ShuttlePatrol, unusedFlag, 0x38);
GUEST_SIZE(ShuttlePatrol, 0x3C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/shuttle_patrol.functions.inc"
#include "script/fragment.h"
