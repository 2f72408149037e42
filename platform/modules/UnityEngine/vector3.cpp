// UnityEngine.Vector3: the unit vectors, the operators, normalisation, lengths and the products,
// distances, angles and interpolations between vectors (player/engine/engine_math.h). Instance
// members take the address of the value (`self`); Normalize() changes the value there.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {
// Reads the vector behind an instance member's `self`. The null test has to come before the read,
// so that address 0 raises the managed null reference exception instead of being read as a vector.
// The result is a copy: changing it leaves the value at the address as it was.
engine::Vec3 LoadVector(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return FromGuest(script::abi::ReadValue<Vector3>(address));
}
}  // namespace

// The constants fix the axes for callers: right is +x, up is +y and forward is +z, with left, down
// and back as their negatives.
Vector3 Vector3_get_zero(Frame&) { return {0.0f, 0.0f, 0.0f}; }
Vector3 Vector3_get_one(Frame&) { return {1.0f, 1.0f, 1.0f}; }
Vector3 Vector3_get_up(Frame&) { return {0.0f, 1.0f, 0.0f}; }
Vector3 Vector3_get_down(Frame&) { return {0.0f, -1.0f, 0.0f}; }
Vector3 Vector3_get_right(Frame&) { return {1.0f, 0.0f, 0.0f}; }
Vector3 Vector3_get_left(Frame&) { return {-1.0f, 0.0f, 0.0f}; }
Vector3 Vector3_get_forward(Frame&) { return {0.0f, 0.0f, 1.0f}; }
Vector3 Vector3_get_back(Frame&) { return {0.0f, 0.0f, -1.0f}; }

Vector3 Vector3_op_Addition(Frame&, Vector3 a, Vector3 b) {
  return ToGuest(FromGuest(a) + FromGuest(b));
}
Vector3 Vector3_op_Subtraction(Frame&, Vector3 a, Vector3 b) {
  return ToGuest(FromGuest(a) - FromGuest(b));
}
Vector3 Vector3_op_UnaryNegation(Frame&, Vector3 a) { return ToGuest(-FromGuest(a)); }
Vector3 Vector3_op_MultiplyVectorFloat(Frame&, Vector3 a, float s) {
  return ToGuest(FromGuest(a) * s);
}
// Both operand orders end in the same vector-times-float product, so `s * a` and `a * s` give the
// same result.
Vector3 Vector3_op_MultiplyFloatVector(Frame&, float s, Vector3 a) {
  return ToGuest(FromGuest(a) * s);
}
Vector3 Vector3_op_Division(Frame&, Vector3 a, float s) { return ToGuest(FromGuest(a) / s); }
// Equality goes through the engine's approximate comparison, not an exact match of the components.
bool Vector3_op_Equality(Frame&, Vector3 a, Vector3 b) {
  return engine::Vec3::Approximately(FromGuest(a), FromGuest(b));
}
// Negates the same test that equality uses, so exactly one of the two operators holds for a given
// pair.
bool Vector3_op_Inequality(Frame&, Vector3 a, Vector3 b) {
  return !engine::Vec3::Approximately(FromGuest(a), FromGuest(b));
}

Vector3 Vector3_NormalizeStatic(Frame&, Vector3 v) { return ToGuest(FromGuest(v).Normalized()); }
Vector3 Vector3_get_normalized(Frame&, uint32_t self) {
  return ToGuest(LoadVector(self).Normalized());
}
void Vector3_Normalize(Frame&, uint32_t self) {
  // LoadVector runs while the arguments are evaluated, so a null `self` throws before anything is
  // written.
  script::abi::WriteValue(self, ToGuest(LoadVector(self).Normalized()));
}
float Vector3_get_magnitude(Frame&, uint32_t self) { return LoadVector(self).Magnitude(); }
float Vector3_get_sqrMagnitude(Frame&, uint32_t self) { return LoadVector(self).SqrMagnitude(); }

float Vector3_Dot(Frame&, Vector3 a, Vector3 b) {
  return engine::Vec3::Dot(FromGuest(a), FromGuest(b));
}
// Operand order matters: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping the two flips the
// sign.
Vector3 Vector3_Cross(Frame&, Vector3 a, Vector3 b) {
  return ToGuest(engine::Vec3::Cross(FromGuest(a), FromGuest(b)));
}
Vector3 Vector3_Scale(Frame&, Vector3 a, Vector3 b) { return ToGuest(FromGuest(a) * FromGuest(b)); }
float Vector3_Distance(Frame&, Vector3 a, Vector3 b) {
  return engine::Vec3::Distance(FromGuest(a), FromGuest(b));
}
float Vector3_Angle(Frame&, Vector3 from, Vector3 to) {
  return engine::Vec3::Angle(FromGuest(from), FromGuest(to));
}
Vector3 Vector3_Project(Frame&, Vector3 v, Vector3 on_normal) {
  return ToGuest(engine::Vec3::Project(FromGuest(v), FromGuest(on_normal)));
}
// `t` is handed on unchanged; no range is enforced at this level.
Vector3 Vector3_Lerp(Frame&, Vector3 a, Vector3 b, float t) {
  return ToGuest(engine::Vec3::Lerp(FromGuest(a), FromGuest(b), t));
}
Vector3 Vector3_Slerp(Frame&, Vector3 a, Vector3 b, float t) {
  return ToGuest(engine::Vec3::Slerp(FromGuest(a), FromGuest(b), t));
}
// Turning and change of length have separate limits, the first in radians.
Vector3 Vector3_RotateTowards(Frame&, Vector3 current, Vector3 target, float max_radians,
                              float max_length) {
  return ToGuest(
      engine::Vec3::RotateTowards(FromGuest(current), FromGuest(target), max_radians, max_length));
}
