// OrbitCamera: the angles from the scene's orientation at start, then every frame the angles from
// the two axes and the camera placed on the orbit.
#include "orbit_camera.h"

#include "engine_stubs.h"
#include "script/floats.h"

using script::ToSingle;
using script::Widen;

// OrbitCamera::.ctor: the three float settings and the pitch limits -20 and 80.
void OrbitCamera_ctor(Frame& f, gref<OrbitCamera> self) {
  self->orbitDistance = SlotFloat(f, kOcOrbitDistance);
  self->yawSpeed = SlotFloat(f, kOcYawSpeed);
  self->pitchSpeed = SlotFloat(f, kOcPitchSpeed);
  self->pitchMin = -20;
  self->pitchMax = 80;
}

// OrbitCamera::InitialiseAngles: yaw and pitch of the object's orientation; its rigid body, if
// any, no longer turns it.
void OrbitCamera_InitialiseAngles(Frame& f, gref<OrbitCamera> self) {
  const Vector3 angles = stub::Transform_get_eulerAngles(f, stub::Component_get_transform(f, self));
  self->yaw = angles.y;
  self->pitch = angles.x;
  const uint32_t body = stub::Component_get_rigidbody(f, self);
  if (stub::Object_op_Implicit(f, body)) stub::Rigidbody_set_freezeRotation(f, body, true);
}

// OrbitCamera::CameraUpdate: with a target, the axes turn yaw and pitch (positive second axis
// lowers it), the pitch is wrapped and clamped, and the camera looks at the target from the orbit.
void OrbitCamera_CameraUpdate(Frame& f, gref<OrbitCamera> self) {
  if (!stub::Object_op_Implicit(f, self->target)) return;
  self->yaw = ToSingle(Widen(self->yaw) + Widen(stub::Input_GetAxis(f, SlotString(f, kOcYawAxis))) *
                                              Widen(self->yawSpeed) * Widen(SlotFloat(f, kOcYawFactor)));
  self->pitch =
      ToSingle(Widen(self->pitch) - Widen(stub::Input_GetAxis(f, SlotString(f, kOcPitchAxis))) *
                                        Widen(self->pitchSpeed) * Widen(SlotFloat(f, kOcPitchFactor)));
  self->pitch = fn::OrbitCamera_WrapAndClampAngle(f, self->pitch, float(self->pitchMin.get()),
                                                  float(self->pitchMax.get()));
  const Quaternion rotation = stub::Quaternion_Euler(f, Vector3{self->pitch, self->yaw, 0.0f});
  const Vector3 position = stub::Vector3_op_Addition(
      f, stub::Quaternion_op_MultiplyVector(f, rotation, Vector3{0.0f, 0.0f, -self->orbitDistance}),
      stub::Transform_get_position(f, self->target));
  const uint32_t own = stub::Component_get_transform(f, self);
  stub::Transform_set_rotation(f, own, rotation);
  stub::Transform_set_position(f, own, position);
}

// OrbitCamera::WrapAndClampAngle: one turn added below -360 or taken off above 360, then clamped.
float OrbitCamera_WrapAndClampAngle(Frame& f, float angle, float min, float max) {
  if (angle < -360.0f) angle = ToSingle(Widen(angle) + 360.0);
  if (angle > 360.0f) angle = ToSingle(Widen(angle) - 360.0);
  return stub::Mathf_ClampFloat(f, angle, min, max);
}
