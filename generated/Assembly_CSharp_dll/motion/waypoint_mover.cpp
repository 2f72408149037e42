// WaypointMover: BeginPath takes the path's settings and its first step; FollowPath steps on when
// strictly nearer than nearDistance, then moves toward the (possibly new) target by
// |speed| x time factor x frame time, never shortened, and slerps the model toward the rotation
// of the waypoint last taken by speed x frame time (signed, unscaled).
#include "motion/waypoint_mover.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "motion/waypoint_path.h"

namespace {

void StepToNext(Frame& f, gref<WaypointMover> self) {
  stub::WaypointPath_StepIndex(f, self->path.get(), self.field_address(&WaypointMover::index),
                               self.field_address(&WaypointMover::target));
}

}  // namespace

void WaypointMover_ctor(Frame& f, gref<WaypointMover> self) {
  self->startIndex = 1;
  self->speed = SlotFloat(f, kWmDefaultSpeed);
  self->nearDistance = SlotFloat(f, kWmDefaultNearDistance);
}

void WaypointMover_BeginPath(Frame& f, gref<WaypointMover> self) {
  const gref<WaypointPath> path = self->path;
  if (!path) managed::ThrowNullReference();
  self->nearDistance = path->ArrivalDistance;
  self->speed = path->Speed;
  self->index = self->startIndex;
  StepToNext(f, self);
  const uint32_t model = self->model.raw;
  if (stub::Object_op_Implicit(f, model)) {
    self->targetRotation =
        stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, model));
  }
}

void WaypointMover_FollowPath(Frame& f, gref<WaypointMover> self) {
  const uint32_t own = stub::Component_get_transform(f, self.address);
  Vector3 p = stub::Transform_get_position(f, own);
  Vector3 w = stub::Transform_get_position(f, self->target.raw);
  if (stub::Vector3_Distance(f, p, w) < self->nearDistance) {
    StepToNext(f, self);
    self->targetRotation = stub::Transform_get_rotation(f, self->target.raw);
  }
  w = stub::Transform_get_position(f, self->target.raw);
  p = stub::Transform_get_position(f, own);
  const uint32_t d = f.AllocValue(stub::Vector3_op_Subtraction(f, w, p));
  stub::Vector3_NormalizeInPlace(f, d);
  const double scaled = script::Widen(
      stub::CentralManager_GetTimeFactor(f, Manager(f))) *
      script::Widen(stub::Time_get_deltaTime(f));
  const float s =
      script::ToSingle(script::Widen(script::ToSingle(scaled)) *
                       script::Widen(stub::Mathf_Abs(f, self->speed)));
  stub::Transform_Translate(f, own,
                            stub::Vector3_op_MultiplyVectorFloat(f, *gref<Vector3>(d), s));
  const uint32_t model = self->model.raw;
  if (stub::Object_op_Implicit(f, model)) {
    const uint32_t turned = stub::GameObject_get_transform(f, model);
    const float t =
        script::ToSingle(script::Widen(self->speed) * script::Widen(stub::Time_get_deltaTime(f)));
    stub::Transform_set_rotation(
        f, turned,
        stub::Quaternion_Slerp(f, stub::Transform_get_rotation(f, turned), self->targetRotation, t));
  }
}

void WaypointMover_Awake(Frame&, gref<WaypointMover>) {}
