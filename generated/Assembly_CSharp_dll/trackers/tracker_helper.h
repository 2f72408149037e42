// TrackerHelper: a row of a level: a behaviour with a short path of waypoints that paces every
// tracker registered with it. Once a frame it computes one step length (its speed in scaled
// time) and hands it with its arrival distance to each tracker in registration order; trackers
// that finish during that walk queue their removal, which the helper applies after the update.
// The trackers ask it for their next waypoint (each keeps its own index), one by index, or the
// best aligned one. For a stage it can rescale its speed and choose how many trackers stay shown.
#pragma once

#include "library.h"

// A row: a behaviour with a short path of waypoints along which its trackers travel.
struct TrackerHelper {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> Waypoints;  // 0x10: components, in path order
  bref<managed::List> ActiveTrackers;     // 0x14: ITrackers, advanced every frame in order
  bref<managed::List> PendingRemovals;    // 0x18: ITrackers to leave at the next flush
  be<float> Speed;                        // 0x1C
  be<float> BaseSpeed;                    // 0x20: Speed at start, the base of stage scaling
  bbool Reverse;                          // 0x24: steps walk the waypoints backward
  uint8_t pad25[3];                       // 0x25
  be<float> ArrivalDistance;              // 0x28
  be<int32_t> ScalingMode;                // 0x2C: 1 fewer shown as the stage rises, 2 more
};
GUEST_FIELD(TrackerHelper, Waypoints, 0x10);
GUEST_FIELD(TrackerHelper, ActiveTrackers, 0x14);
GUEST_FIELD(TrackerHelper, PendingRemovals, 0x18);
GUEST_FIELD(TrackerHelper, Speed, 0x1C);
GUEST_FIELD(TrackerHelper, BaseSpeed, 0x20);
GUEST_FIELD(TrackerHelper, Reverse, 0x24);
GUEST_FIELD(TrackerHelper, ArrivalDistance, 0x28);
GUEST_FIELD(TrackerHelper, ScalingMode, 0x2C);
GUEST_SIZE(TrackerHelper, 0x30);

// The scaling modes of ApplyStageSettings.
inline constexpr int32_t kThShareFalls = 1;
inline constexpr int32_t kThShareRises = 2;
// ApplyStageSettings always leaves at least this many trackers shown.
inline constexpr int32_t kThLeastShown = 2;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/tracker_helper.functions.inc"
#include "script/fragment.h"
