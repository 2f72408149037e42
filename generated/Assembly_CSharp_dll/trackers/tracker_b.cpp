// TrackerB: each advance takes the fixed target while it passes the engine's truth test, else
// the best-aligned waypoint; it moves by offset x step x SpeedFactor while farther than the
// arrival distance and always turns its model toward the target's rotation by the step.
#include "trackers/tracker_b.h"

#include "trackers/tracker_motion.h"

namespace motion = tracker_motion;

void TrackerB_ctor(Frame& f, gref<TrackerB> self) {
  self->StartIndex = 1;
  self->SpeedFactor = SlotFloat(f, kTbDefaultSpeedFactor);
}

// Start: the start index and the model's rotation, registration and a first target (the first
// advance replaces it).
void TrackerB_Start(Frame& f, gref<TrackerB> self) {
  self->Index = self->StartIndex.get();
  self->StoredRotation =
      stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, self->Model.raw));
  stub::TrackerHelper_Add(f, self->Helper.get(), gref<Object>(self.address));
  motion::StepTarget(f, self);
}

// Showing, hiding and resets do not concern it.
void TrackerB_Show(Frame&, gref<TrackerB>) {}
void TrackerB_Hide(Frame&, gref<TrackerB>) {}
void TrackerB_RequestReset(Frame&, gref<TrackerB>) {}

void TrackerB_Advance(Frame& f, gref<TrackerB> self, float step, float arrival_distance) {
  const uint32_t fixed = self->FixedTarget.raw;
  if (stub::Object_op_Implicit(f, fixed)) {
    self->Target = gref<Object>(fixed);
  } else {
    stub::TrackerHelper_FindBestWaypoint(
        f, self->Helper.get(), self.field_address(&TrackerB::Subject),
        self.field_address(&TrackerB::Reference), self.field_address(&TrackerB::Index),
        self.field_address(&TrackerB::Target));
  }
  const gref<Vector3> offset = motion::OffsetToTarget(f, self.address, self->Target.raw);
  if (motion::LengthOf(f, offset) > arrival_distance) {
    stub::Vector3_NormalizeInPlace(f, offset.address);
    motion::TranslateInWorld(
        f, self.address,
        stub::Vector3_op_MultiplyVectorFloat(
            f, stub::Vector3_op_MultiplyVectorFloat(f, *offset, step), self->SpeedFactor));
  }
  motion::TurnModel(f, self->Model.raw, motion::RotationOf(f, self->Target.raw), step);
}

void TrackerB_MoveToward(Frame& f, gref<TrackerB> self, float step) {
  motion::MoveToward(f, self, step);
}
float TrackerB_DistanceToTarget(Frame& f, gref<TrackerB> self) {
  return motion::DistanceToTarget(f, self);
}
void TrackerB_NextWaypoint(Frame& f, gref<TrackerB> self) { motion::NextWaypoint(f, self); }
