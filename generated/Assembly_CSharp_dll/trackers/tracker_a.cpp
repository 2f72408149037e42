// TrackerA: an enabled tracker walks toward its target by the helper's step; at the target
// (nearer than or exactly at the arrival distance) it takes the next waypoint, or in the
// teleport loop jumps from the end waypoint to the start one. Its model turns toward the
// rotation it stored by step x TurnFactor every advance, and its companion's occupants are
// carried with the offset (normalised while travelling, raw on arrival).
#include "trackers/tracker_a.h"

#include "trackers/tracker_motion.h"
#include "carriers/trigger_occupant_list.h"

namespace motion = tracker_motion;

namespace {

// The teleport loop's jump: the waypoint at Index, placed on and turned toward at once.
void JumpTo(Frame& f, gref<TrackerA> self, int32_t index) {
  self->Index = index;
  stub::TrackerHelper_GetWaypoint(f, self->Helper.get(), self.field_address(&TrackerA::Index),
                                  self.field_address(&TrackerA::Target));
  const uint32_t own = motion::Own(f, self.address);
  stub::Transform_set_position(f, own, motion::PositionOf(f, self->Target.raw));
  stub::Transform_set_rotation(f, own, motion::RotationOf(f, self->Target.raw));
  self->StoredRotation = motion::RotationOf(f, self->Target.raw);
}

void Arrive(Frame& f, gref<TrackerA> self) {
  if (self->TeleportLoop) {
    const gref<TrackerHelper> helper = self->Helper;
    if (!helper) managed::ThrowNullReference();
    if (helper->Reverse && self->Index == 0) return JumpTo(f, self, 1);
    if (!helper->Reverse && self->Index == 1) return JumpTo(f, self, 0);
  }
  motion::NextWaypoint(f, self);
}

}  // namespace

void TrackerA_ctor(Frame& f, gref<TrackerA> self) {
  self->StartIndex = 1;
  self->TurnFactor = SlotFloat(f, kTaDefaultTurnFactor);
}

// Start: index, home and rotation bookkeeping, registration, and the first target.
void TrackerA_Start(Frame& f, gref<TrackerA> self) {
  motion::BeginAt(f, self);
  stub::TrackerHelper_Add(f, self->Helper.get(), gref<Object>(self.address));
  motion::StepTarget(f, self);
}

void TrackerA_Show(Frame& f, gref<TrackerA> self) { motion::SetShown(f, self.address, true); }
void TrackerA_Hide(Frame& f, gref<TrackerA> self) { motion::SetShown(f, self.address, false); }
void TrackerA_RequestReset(Frame&, gref<TrackerA> self) { self->ResetPending = true; }

void TrackerA_Advance(Frame& f, gref<TrackerA> self, float step, float arrival_distance) {
  if (!stub::Behaviour_get_enabled(f, self.address)) return;
  const gref<Vector3> offset = motion::OffsetToTarget(f, self.address, self->Target.raw);
  if (motion::LengthOf(f, offset) > arrival_distance) {
    motion::TravelAlong(f, self.address, offset, step);
  } else {
    Arrive(f, self);
  }
  motion::TurnModel(f, self->Model.raw, self->StoredRotation,
                script::ToSingle(script::Widen(step) * script::Widen(self->TurnFactor)));
  const uint32_t companion = self->Companion.raw;
  if (!stub::Object_op_Equality(f, companion, 0u)) {
    stub::TriggerOccupantList_CarryOccupants(f, companion, *offset, step);
  }
}

void TrackerA_ApplyPendingReset(Frame& f, gref<TrackerA> self) { motion::ApplyPendingReset(f, self); }
void TrackerA_MoveToward(Frame& f, gref<TrackerA> self, float step) {
  motion::MoveToward(f, self, step);
}
float TrackerA_DistanceToTarget(Frame& f, gref<TrackerA> self) {
  return motion::DistanceToTarget(f, self);
}
void TrackerA_NextWaypoint(Frame& f, gref<TrackerA> self) { motion::NextWaypoint(f, self); }
