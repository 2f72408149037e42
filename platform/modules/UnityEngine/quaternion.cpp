// UnityEngine.Quaternion: the identity, rotations from Euler angles, an axis and angle, two
// directions or a viewing direction, their product, inverse and interpolation, a rotation applied
// to a vector, and the Euler angles of a rotation (player/engine/engine_math.h). Instance members
// take the address of the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

Quaternion Quaternion_get_identity(Frame&) { return {0.0f, 0.0f, 0.0f, 1.0f}; }

Quaternion Quaternion_Euler(Frame&, Vector3 angles) {
  return ToGuest(engine::Quat::Euler(angles.x, angles.y, angles.z));
}

Quaternion Quaternion_EulerFloats(Frame&, float x, float y, float z) {
  return ToGuest(engine::Quat::Euler(x, y, z));
}

Quaternion Quaternion_AngleAxis(Frame&, float angle, Vector3 axis) {
  return ToGuest(engine::Quat::AngleAxis(angle, FromGuest(axis)));
}

Quaternion Quaternion_FromToRotation(Frame&, Vector3 from, Vector3 to) {
  return ToGuest(engine::Quat::FromToRotation(FromGuest(from), FromGuest(to)));
}

Quaternion Quaternion_LookRotation(Frame&, Vector3 forward) {
  return ToGuest(engine::Quat::LookRotation(FromGuest(forward)));
}

Quaternion Quaternion_LookRotationUp(Frame&, Vector3 forward, Vector3 up) {
  return ToGuest(engine::Quat::LookRotation(FromGuest(forward), FromGuest(up)));
}

Quaternion Quaternion_Slerp(Frame&, Quaternion a, Quaternion b, float t) {
  return ToGuest(engine::Quat::Slerp(FromGuest(a), FromGuest(b), t));
}

Quaternion Quaternion_Inverse(Frame&, Quaternion q) { return ToGuest(FromGuest(q).Inverse()); }

Quaternion Quaternion_op_Multiply(Frame&, Quaternion a, Quaternion b) {
  return ToGuest(FromGuest(a) * FromGuest(b));
}

Vector3 Quaternion_op_MultiplyVector(Frame&, Quaternion q, Vector3 v) {
  return ToGuest(FromGuest(q).Rotate(FromGuest(v)));
}

Vector3 Quaternion_get_eulerAngles(Frame&, uint32_t self) {
  if (!self) managed::ThrowNullReference();
  return ToGuest(FromGuest(script::abi::ReadValue<Quaternion>(self)).EulerAngles());
}
