// WaypointPath: an ordered list of waypoint markers and the speed and arrival distance that a
// mover on the path takes over. Callers keep their own index and step it through StepIndex.
#pragma once

#include "library.h"

struct WaypointPath {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> Waypoints;  // 0x10: the markers in path order
  be<float> Speed;                        // 0x14
  bbool Reverse;                          // 0x18: StepIndex walks backward
  uint8_t pad19[3];                       // 0x19
  be<float> ArrivalDistance;              // 0x1C
};
GUEST_FIELD(WaypointPath, Waypoints, 0x10);
GUEST_FIELD(WaypointPath, Speed, 0x14);
GUEST_FIELD(WaypointPath, Reverse, 0x18);
GUEST_FIELD(WaypointPath, ArrivalDistance, 0x1C);
GUEST_SIZE(WaypointPath, 0x20);

// One step of a caller's index along an array of waypoints, forward (one on; back to 0 from the
// last and from any index that is not valid, negative included) or backward (one back; from 0 to
// the last). The new index is written first, then the waypoint there: an index outside the
// array raises index-out-of-range and leaves the waypoint alone. The waypoint path and the
// tracker helper step their callers through it.
void StepAlongWaypoints(gref<ArrayOf<gref<Object>>> markers, gref<be<int32_t>> index,
                        gref<bref<Object>> waypoint, bool backward);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/waypoint_path.functions.inc"
#include "script/fragment.h"
