// DivingFloater: drifts forward along a lane and wraps to its start past the lane's end; a dive
// (currentState set to Sink from outside) sinks it to the floor, waits, places it back beside a
// random anchor and lets it rise with that anchor's speed, after which it drifts again. All in
// scaled time. The current state is a callback bound to one of its four state operations.
#pragma once

#include "library.h"

struct DivingFloater {
  managed::EngineObject header;
  bref<managed::List> anchors;   // 0x10: components, each with a box collider
  bref<managed::Delegate> currentState;  // 0x14: the state Tick runs; public
  be<float> floorHeight;         // 0x18
  be<float> verticalSpeed;       // 0x1C: sinking per second; rising times the rise factor
  be<float> driftSpeed;          // 0x20: forward, drifting and sinking
  be<float> submergedTime;       // 0x24
  be<float> riseDriftSpeed;      // 0x28: forward while rising; Resurface copies an anchor's
  be<float> waitTimer;           // 0x2C
  bref<Object> unusedReference;  // 0x30: read and written by nothing
};
GUEST_FIELD(DivingFloater, anchors, 0x10);
GUEST_FIELD(DivingFloater, currentState, 0x14);
GUEST_FIELD(DivingFloater, floorHeight, 0x18);
GUEST_FIELD(DivingFloater, verticalSpeed, 0x1C);
GUEST_FIELD(DivingFloater, driftSpeed, 0x20);
GUEST_FIELD(DivingFloater, submergedTime, 0x24);
GUEST_FIELD(DivingFloater, riseDriftSpeed, 0x28);
GUEST_FIELD(DivingFloater, waitTimer, 0x2C);
GUEST_FIELD(DivingFloater, unusedReference, 0x30);
GUEST_SIZE(DivingFloater, 0x34);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/diving_floater.functions.inc"
#include "script/fragment.h"
