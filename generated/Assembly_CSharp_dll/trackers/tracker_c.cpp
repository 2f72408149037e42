// TrackerC: an enabled tracker travels toward its target, turning its model toward the stored
// rotation by the step; at the target it queues its removal from the helper (it is still walked
// for the rest of that pass) and destroys its own object, without turning in that frame.
#include "trackers/tracker_c.h"

#include "trackers/tracker_motion.h"

namespace motion = tracker_motion;

void TrackerC_ctor(Frame&, gref<TrackerC> self) { self->StartIndex = 1; }

// Start: index, home and rotation bookkeeping only; AttachHelper registered it and chose its
// target.
void TrackerC_Start(Frame& f, gref<TrackerC> self) { motion::BeginAt(f, self); }

void TrackerC_Show(Frame& f, gref<TrackerC> self) { motion::SetShown(f, self.address, true); }
void TrackerC_Hide(Frame& f, gref<TrackerC> self) { motion::SetShown(f, self.address, false); }
void TrackerC_RequestReset(Frame&, gref<TrackerC> self) { self->ResetPending = true; }

void TrackerC_Advance(Frame& f, gref<TrackerC> self, float step, float arrival_distance) {
  if (!stub::Behaviour_get_enabled(f, self.address)) return;
  const gref<Vector3> offset = motion::OffsetToTarget(f, self.address, self->Target.raw);
  if (motion::LengthOf(f, offset) > arrival_distance) {
    motion::TravelAlong(f, self.address, offset, step);
    motion::TurnModel(f, self->Model.raw, self->StoredRotation, step);
    return;
  }
  stub::TrackerHelper_QueueRemoval(f, self->Helper.get(), gref<Object>(self.address));
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
}

void TrackerC_ApplyPendingReset(Frame& f, gref<TrackerC> self) { motion::ApplyPendingReset(f, self); }

// A live helper becomes the tracker's: it registers there and takes its first target.
void TrackerC_AttachHelper(Frame& f, gref<TrackerC> self, gref<TrackerHelper> helper) {
  if (!stub::Object_op_Implicit(f, helper.address)) return;
  self->Helper = helper;
  stub::TrackerHelper_Add(f, helper, gref<Object>(self.address));
  motion::StepTarget(f, self);
}

// When destroyed: out of a live helper's list.
void TrackerC_Detach(Frame& f, gref<TrackerC> self) {
  const uint32_t helper = self->Helper.raw;
  if (stub::Object_op_Implicit(f, helper)) {
    stub::TrackerHelper_Remove(f, gref<TrackerHelper>(helper), gref<Object>(self.address));
  }
}

void TrackerC_MoveToward(Frame& f, gref<TrackerC> self, float step) {
  motion::MoveToward(f, self, step);
}
float TrackerC_DistanceToTarget(Frame& f, gref<TrackerC> self) {
  return motion::DistanceToTarget(f, self);
}
void TrackerC_NextWaypoint(Frame& f, gref<TrackerC> self) { motion::NextWaypoint(f, self); }
