// MotorMovementSettings: the defaults of the ground motor's movement, among them the slope speed
// curve, full speed from straight downhill to level ground and none at a vertical slope.
#include "motor_movement_settings.h"

#include "engine_stubs.h"
#include "player/managed/array.h"
#include "player/managed/object.h"

namespace {

// One key of the slope curve: made by the engine's key constructor, then stored with the
// array's bound check.
void SetKey(Frame& f, gref<ArrayOf<Keyframe>> keys, uint32_t index, float time, float value) {
  const uint32_t key = f.AllocValue(Keyframe{});
  stub::Keyframe_ctor(f, key, time, value);
  keys->set(index, *gref<Keyframe>(key));
}

}  // namespace

// MotorMovementSettings::.ctor: the speed limits, the slope curve (-90 -> 1, 0 -> 1, 90 -> 0),
// the accelerations and gravity, then the contact bookkeeping.
void MotorMovementSettings_ctor(Frame& f, gref<MotorMovementSettings> self) {
  self->forwardSpeedLimit = SlotFloat(f, kMmsForwardSpeedLimit);
  self->sidewaysSpeedLimit = SlotFloat(f, kMmsSidewaysSpeedLimit);
  self->backwardSpeedLimit = SlotFloat(f, kMmsBackwardSpeedLimit);
  const gref<ArrayOf<Keyframe>> keys =
      managed::NewArray<Keyframe>(SlotClass(f, kFpClassKeyframe), 3);
  SetKey(f, keys, 0, -90.0f, 1.0f);
  SetKey(f, keys, 1, 0.0f, 1.0f);
  SetKey(f, keys, 2, 90.0f, 0.0f);
  const gref<Object> curve = managed::New<Object>(SlotClass(f, kFpClassAnimationCurve));
  stub::AnimationCurve_ctor(f, curve, keys);
  self->slopeSpeedCurve = curve;
  self->groundAccelerationLimit = SlotFloat(f, kMmsGroundAccelerationLimit);
  self->airAccelerationLimit = SlotFloat(f, kMmsAirAccelerationLimit);
  self->gravityAcceleration = SlotFloat(f, kMmsGravityAcceleration);
  self->fallSpeedLimit = SlotFloat(f, kMmsFallSpeedLimit);
  self->carriedVelocity = stub::Vector3_get_zero(f);
  self->lastContactPoint = stub::Vector3_get_zero(f);
  self->previousContactPoint = Vector3{SlotFloat(f, kMmsPreviousContactX), 0.0f, 0.0f};
}
