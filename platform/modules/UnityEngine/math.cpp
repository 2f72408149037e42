// The value types' operations (Quaternion.Euler, Vector3.one, the fixed colours, Bounds'
// properties) and the clamps and rounding of Mathf.
#include "player/managed/math.h"

#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

Quaternion Quaternion_Euler(Frame&, Vector3 angles) {
  return ToGuest(engine::Quat::Euler(angles.x, angles.y, angles.z));
}

int32_t Mathf_ClampInt(Frame&, int32_t value, int32_t min, int32_t max) {
  return managed::Clamp(value, min, max);
}

int32_t Mathf_RoundToInt(Frame&, float value) { return managed::RoundToInt(value); }

float Mathf_ClampFloat(Frame&, float value, float min, float max) {
  return managed::Clamp(value, min, max);
}

Vector3 Vector3_get_one(Frame&) { return {1.0f, 1.0f, 1.0f}; }

Colour Color_get_white(Frame&) { return {1.0f, 1.0f, 1.0f, 1.0f}; }

Colour Color_get_black(Frame&) { return {0.0f, 0.0f, 0.0f, 1.0f}; }

namespace {
Bounds LoadBounds(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return script::abi::ReadValue<Bounds>(address);
}
}  // namespace

Vector3 Bounds_get_size(Frame&, uint32_t self) {
  const Bounds b = LoadBounds(self);
  return ToGuest(FromGuest(b.extents) * 2.0f);
}

Vector3 Bounds_get_center(Frame&, uint32_t self) { return LoadBounds(self).center; }

Vector3 Bounds_get_extents(Frame&, uint32_t self) { return LoadBounds(self).extents; }

Vector3 Bounds_get_max(Frame&, uint32_t self) {
  const Bounds b = LoadBounds(self);
  return ToGuest(FromGuest(b.center) + FromGuest(b.extents));
}
