// WaypointMover: carries its object along a WaypointPath, straight toward the current waypoint
// at the path's speed in scaled time, taking the next waypoint when it comes near; a model
// object turns smoothly toward the rotation of the waypoint last taken.
#pragma once

#include "library.h"

struct WaypointPath;

struct WaypointMover {
  managed::EngineObject header;
  bref<Object> model;          // 0x10: a game object turned toward targetRotation; may be absent
  bref<Object> target;         // 0x14: the waypoint (a transform) headed for
  bref<WaypointPath> path;     // 0x18
  be<int32_t> startIndex;      // 0x1C: the waypoint the mover stands at when it begins
  be<int32_t> unusedSetting;   // 0x20: read by nothing
  be<float> speed;             // 0x24: units per second, and the turning rate
  be<int32_t> index;           // 0x28: the index of target in the path
  be<float> nearDistance;      // 0x2C
  Quaternion targetRotation;   // 0x30
};
GUEST_FIELD(WaypointMover, model, 0x10);
GUEST_FIELD(WaypointMover, target, 0x14);
GUEST_FIELD(WaypointMover, path, 0x18);
GUEST_FIELD(WaypointMover, startIndex, 0x1C);
GUEST_FIELD(WaypointMover, unusedSetting, 0x20);
GUEST_FIELD(WaypointMover, speed, 0x24);
GUEST_FIELD(WaypointMover, index, 0x28);
GUEST_FIELD(WaypointMover, nearDistance, 0x2C);
GUEST_FIELD(WaypointMover, targetRotation, 0x30);
GUEST_SIZE(WaypointMover, 0x40);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/waypoint_mover.functions.inc"
#include "script/fragment.h"
