// WaypointPath: the markers of a path in order, with the speed and arrival distance a mover on
// it takes over. The index lives with each caller, so several movers share one path: a step
// writes the new index to the caller's variable first, then the marker there (with the index
// check: an index outside the markers raises index-out-of-range and leaves the output alone).
#include "motion/waypoint_path.h"

#include "player/managed/exception.h"

namespace {

// Forward: one on, and back to 0 from anything that is not a valid index (negative included).
int32_t Forward(int32_t index, uint32_t count) {
  const int32_t next = index + 1;
  return static_cast<uint32_t>(next) < count ? next : 0;
}
// Backward: one back, and from 0 to the last; nothing else is tested.
int32_t Backward(int32_t index, uint32_t count) {
  return index == 0 ? static_cast<int32_t>(count - 1u) : index - 1;
}

void Step(gref<WaypointPath> self, gref<be<int32_t>> index, gref<bref<Object>> waypoint,
          bool backward) {
  StepAlongWaypoints(self->Waypoints, index, waypoint, backward);
}

}  // namespace

void StepAlongWaypoints(gref<ArrayOf<gref<Object>>> markers, gref<be<int32_t>> index,
                        gref<bref<Object>> waypoint, bool backward) {
  if (!markers) managed::ThrowNullReference();
  const uint32_t count = markers->length();
  const int32_t next = backward ? Backward(*index, count) : Forward(*index, count);
  *index = next;
  *waypoint = markers->at(static_cast<uint32_t>(next));
}

// WaypointPath::.ctor: the two float defaults, then the behaviour base.
void WaypointPath_ctor(Frame& f, gref<WaypointPath> self) {
  self->Speed = SlotFloat(f, kWpDefaultSpeed);
  self->ArrivalDistance = SlotFloat(f, kWpDefaultArrivalDistance);
}

// WaypointPath::StepIndex: backward when Reverse is set, else forward.
void WaypointPath_StepIndex(Frame&, gref<WaypointPath> self, gref<be<int32_t>> index,
                            gref<bref<Object>> waypoint) {
  Step(self, index, waypoint, self->Reverse);
}
void WaypointPath_StepForward(Frame&, gref<WaypointPath> self, gref<be<int32_t>> index,
                              gref<bref<Object>> waypoint) {
  Step(self, index, waypoint, false);
}
void WaypointPath_StepBackward(Frame&, gref<WaypointPath> self, gref<be<int32_t>> index,
                               gref<bref<Object>> waypoint) {
  Step(self, index, waypoint, true);
}

void WaypointPath_GetSpeed(Frame&, gref<WaypointPath> self, gref<be<float>> speed) {
  *speed = self->Speed.get();
}
void WaypointPath_GetArrivalDistance(Frame&, gref<WaypointPath> self, gref<be<float>> distance) {
  *distance = self->ArrivalDistance.get();
}
bool WaypointPath_IsReversed(Frame&, gref<WaypointPath> self) { return self->Reverse; }

// The two engine hooks of the class do nothing.
void WaypointPath_Start(Frame&, gref<WaypointPath>) {}
void WaypointPath_Update(Frame&, gref<WaypointPath>) {}
