// TrackerB: a tracker that heads for its fixed target while that lives, else for the waypoint its
// helper finds best aligned with its subject and reference; it never steps along the path, has
// no enabled test and turns its model toward the target's rotation every advance.
#pragma once

#include "library.h"

struct TrackerHelper;

struct TrackerB {
  managed::EngineObject header;
  bref<Object> Model;           // 0x10: the game object turned
  bref<Object> Subject;         // 0x14: a component
  bref<Object> Reference;       // 0x18: a component
  bref<Object> FixedTarget;     // 0x1C: the target while it lives
  bref<Object> Target;          // 0x20: the waypoint headed for
  bref<TrackerHelper> Helper;   // 0x24
  be<int32_t> StartIndex;       // 0x28
  be<float> SpeedFactor;        // 0x2C: multiplies the movement
  be<int32_t> Index;            // 0x30
  Quaternion StoredRotation;    // 0x34
};
GUEST_FIELD(TrackerB, Model, 0x10);
GUEST_FIELD(TrackerB, Subject, 0x14);
GUEST_FIELD(TrackerB, Reference, 0x18);
GUEST_FIELD(TrackerB, FixedTarget, 0x1C);
GUEST_FIELD(TrackerB, Target, 0x20);
GUEST_FIELD(TrackerB, Helper, 0x24);
GUEST_FIELD(TrackerB, StartIndex, 0x28);
GUEST_FIELD(TrackerB, SpeedFactor, 0x2C);
GUEST_FIELD(TrackerB, Index, 0x30);
GUEST_FIELD(TrackerB, StoredRotation, 0x34);
GUEST_SIZE(TrackerB, 0x44);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/tracker_b.functions.inc"
#include "script/fragment.h"
