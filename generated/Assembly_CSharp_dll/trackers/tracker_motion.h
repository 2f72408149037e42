// The moves the three trackers (TrackerA, TrackerB, TrackerC) share: their fields carry the same
// names, so each operation is written once over the tracker's layout. Positions and rotations
// are world ones; a tracker's Target is a component whose transform it heads for.
#pragma once

#include "engine_stubs.h"
#include "script/floats.h"
#include "trackers/tracker_helper.h"

namespace tracker_motion {

// The engine's world space: the offsets the trackers move by are differences of world
// positions, so they are applied along the world axes, not the tracker's own rotated ones.
constexpr int32_t kWorldSpace = 0;

inline uint32_t Own(Frame& f, uint32_t tracker) {
  return stub::Component_get_transform(f, tracker);
}
inline Vector3 PositionOf(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, stub::Component_get_transform(f, component));
}
inline Quaternion RotationOf(Frame& f, uint32_t component) {
  return stub::Transform_get_rotation(f, stub::Component_get_transform(f, component));
}
// The offset from the tracker to its target, as a guest value (the engine normalises it there).
inline gref<Vector3> OffsetToTarget(Frame& f, uint32_t tracker, uint32_t target) {
  return gref<Vector3>(f.AllocValue(
      stub::Vector3_op_Subtraction(f, PositionOf(f, target), PositionOf(f, tracker))));
}
inline float LengthOf(Frame& f, gref<Vector3> offset) {
  return stub::Vector3_get_magnitude(f, offset.address);
}
// Translates the tracker by a world offset.
inline void TranslateInWorld(Frame& f, uint32_t tracker, Vector3 by) {
  stub::Transform_TranslateSpace(f, Own(f, tracker), by, kWorldSpace);
}
// Normalises the offset in place and translates the tracker by it times `amount`.
inline void TravelAlong(Frame& f, uint32_t tracker, gref<Vector3> offset, float amount) {
  stub::Vector3_NormalizeInPlace(f, offset.address);
  TranslateInWorld(f, tracker, stub::Vector3_op_MultiplyVectorFloat(f, *offset, amount));
}
// The model object's rotation blended toward `toward` by `factor`.
inline void TurnModel(Frame& f, uint32_t model, Quaternion toward, float factor) {
  const uint32_t turned = stub::GameObject_get_transform(f, model);
  stub::Transform_set_rotation(
      f, turned, stub::Quaternion_Slerp(f, stub::Transform_get_rotation(f, turned), toward, factor));
}
inline void SetShown(Frame& f, uint32_t tracker, bool shown) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, tracker), shown);
}

// The helper's next waypoint after Index becomes the target.
template <typename T>
void StepTarget(Frame& f, gref<T> self) {
  stub::TrackerHelper_StepIndex(f, self->Helper.get(), self.field_address(&T::Index),
                                self.field_address(&T::Target));
}
// NextWaypoint: the next waypoint, and its rotation to turn toward.
template <typename T>
void NextWaypoint(Frame& f, gref<T> self) {
  StepTarget(f, self);
  self->StoredRotation = RotationOf(f, self->Target.raw);
}
template <typename T>
float DistanceToTarget(Frame& f, gref<T> self) {
  return stub::Vector3_Distance(f, PositionOf(f, self.address), PositionOf(f, self->Target.raw));
}
// MoveToward: a step toward the target and a turn toward StoredRotation by the step, without
// any arrival or enabled test.
template <typename T>
void MoveToward(Frame& f, gref<T> self, float step) {
  TravelAlong(f, self.address, OffsetToTarget(f, self.address, self->Target.raw), step);
  TurnModel(f, self->Model.raw, self->StoredRotation, step);
}
// The start's bookkeeping: the start index, home (the own transform) and the model's rotation.
template <typename T>
void BeginAt(Frame& f, gref<T> self) {
  self->Index = self->StartIndex.get();
  self->Home = gref<Object>(Own(f, self.address));
  self->StoredRotation =
      stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, self->Model.raw));
}
// A requested reset: back home with the start index, then the first step again.
template <typename T>
void ApplyPendingReset(Frame& f, gref<T> self) {
  if (!self->ResetPending) return;
  self->Index = self->StartIndex.get();
  const uint32_t own = Own(f, self.address);
  const uint32_t home = self->Home.raw;
  stub::Transform_set_position(f, own, stub::Transform_get_position(f, home));
  stub::Transform_set_rotation(f, own, stub::Transform_get_rotation(f, home));
  self->StoredRotation =
      stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, self->Model.raw));
  StepTarget(f, self);
  self->ResetPending = false;
}

}  // namespace tracker_motion
