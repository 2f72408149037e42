// TrackerHelper: the registered trackers are advanced in list order by one shared step a frame;
// removals asked for during that walk wait in PendingRemovals until the flush after the update,
// since the list's walk fails when the list changes under it.
#include "trackers/tracker_helper.h"

#include <cmath>

#include "manager/central_manager.h"
#include "manager/central_manager_ops.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "trackers/i_tracker.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/math.h"
#include "script/calls.h"
#include "motion/waypoint_path.h"

namespace {

ListRef Required(ListRef list) {
  if (!list) managed::ThrowNullReference();
  return list;
}
ListRef Active(gref<TrackerHelper> self) { return Required(self->ActiveTrackers.get()); }
ListRef Pending(gref<TrackerHelper> self) { return Required(self->PendingRemovals.get()); }

Vector3 PositionOf(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, stub::Component_get_transform(f, component));
}

}  // namespace

// TrackerHelper::.ctor: the default speed and arrival distance, two empty lists, then the base.
void TrackerHelper_ctor(Frame& f, gref<TrackerHelper> self) {
  self->Speed = SlotFloat(f, kThDefaultSpeed);
  self->ArrivalDistance = SlotFloat(f, kThDefaultArrivalDistance);
  self->ActiveTrackers = managed::NewListOf(SlotClass(f, kClassITracker));
  self->PendingRemovals = managed::NewListOf(SlotClass(f, kClassITracker));
}

void TrackerHelper_Add(Frame& f, gref<TrackerHelper> self, gref<Object> tracker) {
  stub::List_Add(f, Active(self), tracker.address);
}
// Removes the first equal entry at once (nothing when absent); never called during a walk.
void TrackerHelper_Remove(Frame& f, gref<TrackerHelper> self, gref<Object> tracker) {
  stub::List_Remove(f, Active(self), tracker.address);
}
void TrackerHelper_QueueRemoval(Frame& f, gref<TrackerHelper> self, gref<Object> tracker) {
  stub::List_Add(f, Pending(self), tracker.address);
}

// Backward when Reverse is set, else forward; the caller's index holds the new value before the
// waypoint is fetched.
void TrackerHelper_StepIndex(Frame&, gref<TrackerHelper> self, gref<be<int32_t>> index,
                             gref<bref<Object>> waypoint) {
  StepAlongWaypoints(self->Waypoints, index, waypoint, self->Reverse);
}

// Keeps the index unless it is not below the count (taken unsigned: a negative one is too
// large), then 0; then the waypoint there.
void TrackerHelper_GetWaypoint(Frame&, gref<TrackerHelper> self, gref<be<int32_t>> index,
                               gref<bref<Object>> waypoint) {
  const gref<ArrayOf<gref<Object>>> markers = self->Waypoints;
  if (!markers) managed::ThrowNullReference();
  if (static_cast<uint32_t>(index->get()) >= markers->length()) *index = 0;
  *waypoint = markers->at(static_cast<uint32_t>(index->get()));
}

// The waypoint whose direction from the subject makes the smallest angle with the direction from
// the reference to the subject; the first wins a tie, and the output waypoint is written only
// when a score beats the initial one.
void TrackerHelper_FindBestWaypoint(Frame& f, gref<TrackerHelper> self,
                                    gref<bref<Object>> subject, gref<bref<Object>> reference,
                                    gref<be<int32_t>> index, gref<bref<Object>> waypoint) {
  const Vector3 from_reference = stub::Vector3_op_Subtraction(
      f, PositionOf(f, subject->raw), PositionOf(f, reference->raw));
  *index = 0;
  float best = SlotFloat(f, kThInitialScore);
  const gref<ArrayOf<gref<Object>>> markers = self->Waypoints;
  if (!markers) managed::ThrowNullReference();
  for (uint32_t i = 0; i < markers->length(); ++i) {
    const uint32_t marker = markers->at(i).address;
    const Vector3 to_marker =
        stub::Vector3_op_Subtraction(f, PositionOf(f, subject->raw), PositionOf(f, marker));
    const float score = std::fabs(stub::Vector3_Angle(f, from_reference, to_marker));
    if (score < best) {
      best = score;
      *index = static_cast<int32_t>(i);
      *waypoint = gref<Object>(stub::Component_get_transform(f, marker));
    }
  }
}

bool TrackerHelper_IsReversed(Frame&, gref<TrackerHelper> self) { return self->Reverse; }

// For the manager's stage n: mode 1 shows a share C1 - C2 (n - 1) of the trackers, mode 2 a share
// n / C3, at least two in either; the speed becomes BaseSpeed (1 + (n - 1) C4). Every tracker is
// shown and asked to reset, and those past the kept number hidden again. Other modes change
// nothing.
void TrackerHelper_ApplyStageSettings(Frame& f, gref<TrackerHelper> self) {
  const int32_t count = stub::List_get_Count(f, Active(self));
  const int32_t n = stub::CentralManager_GetRoundStage(f, Manager(f));
  const double before = static_cast<double>(static_cast<float>(n - 1));
  float fraction;
  if (self->ScalingMode == kThShareFalls) {
    fraction = script::ToSingle(script::Widen(SlotFloat(f, kThShareStart)) -
                                script::Widen(SlotFloat(f, kThShareDrop)) * before);
  } else if (self->ScalingMode == kThShareRises) {
    fraction = script::ToSingle(static_cast<double>(static_cast<float>(n)) /
                                script::Widen(SlotFloat(f, kThShareDivisor)));
  } else {
    return;
  }
  int32_t keep = managed::SaturatingToInt32(script::Widen(fraction) *
                                            static_cast<double>(static_cast<float>(count)));
  const double base = script::Widen(self->BaseSpeed);
  self->Speed = script::ToSingle(base + before * script::Widen(SlotFloat(f, kThSpeedStep)) * base);
  if (keep < kThLeastShown) keep = kThLeastShown;
  const ClassHandle iface = SlotClass(f, kClassITracker);
  cm::ForEachInList(f, Active(self), [&](uint32_t tracker) {
    script::CallInterface(f, gref<Object>(tracker), {iface, "Show"});
    script::CallInterface(f, gref<Object>(tracker), {iface, "RequestReset"});
    if (keep < 1) script::CallInterface(f, gref<Object>(tracker), {iface, "Hide"});
    keep = keep - 1;
  });
}

void TrackerHelper_Start(Frame& f, gref<TrackerHelper> self) {
  stub::CentralManager_RegisterSceneObject(f, Manager(f),
                                           gref<Object>(self.address));
  self->BaseSpeed = self->Speed.get();
}

// One step for every tracker: Speed x frame time x the manager's time factor.
void TrackerHelper_AdvanceAll(Frame& f, gref<TrackerHelper> self) {
  const double scaled =
      script::Widen(stub::Time_get_deltaTime(f)) *
      script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
  const float step = script::ToSingle(script::Widen(self->Speed) * scaled);
  const float arrival = self->ArrivalDistance;
  const ClassHandle iface = SlotClass(f, kClassITracker);
  cm::ForEachInList(f, Active(self), [&](uint32_t tracker) {
    script::CallInterface(f, gref<Object>(tracker), {iface, "Advance"}, step, arrival);
  });
}

// After the update: the queued trackers leave the active list (first occurrence each).
void TrackerHelper_FlushRemovals(Frame& f, gref<TrackerHelper> self) {
  const ListRef active = Active(self);
  cm::ForEachInList(f, Pending(self),
                    [&](uint32_t tracker) { stub::List_Remove(f, active, tracker); });
  stub::List_Clear(f, Pending(self));
}

// A box of the class's size around the helper, in the engine's yellow.
void TrackerHelper_DrawGizmo(Frame& f, gref<TrackerHelper> self) {
  stub::Gizmos_set_color(f, stub::Color_get_yellow(f));
  stub::Gizmos_DrawWireCube(
      f, PositionOf(f, self.address),
      Vector3{SlotFloat(f, kThGizmoSizeX), SlotFloat(f, kThGizmoSizeY), SlotFloat(f, kThGizmoSizeZ)});
}

void TrackerHelper_Awake(Frame&, gref<TrackerHelper>) {}
