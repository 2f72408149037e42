// TrackerHelper: a row of a level: a behaviour with a short path of waypoints along which its
// trackers travel. Only the fields the named object collector reads or writes are built yet.
#pragma once

#include "library.h"

struct TrackerA;

// A row: a behaviour with a short path of waypoints along which its trackers travel.
struct TrackerHelper {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> Waypoints;  // 0x10: components, in path order
  bref<managed::List> ActiveTrackers;     // 0x14
  bref<managed::List> PendingRemovals;    // 0x18
  be<float> Speed;                        // 0x1C
  be<float> BaseSpeed;                    // 0x20
  bbool Reverse;                          // 0x24
  uint8_t pad25[3];                       // 0x25
  be<float> ArrivalDistance;              // 0x28
  be<int32_t> ScalingMode;                // 0x2C
};
GUEST_FIELD(TrackerHelper, Waypoints, 0x10);
GUEST_FIELD(TrackerHelper, Speed, 0x1C);
GUEST_FIELD(TrackerHelper, Reverse, 0x24);
GUEST_FIELD(TrackerHelper, ScalingMode, 0x2C);
GUEST_SIZE(TrackerHelper, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "tracker_helper.functions.inc"
#include "script/fragment.h"
