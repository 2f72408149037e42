// UnityEngine.Bounds: the properties of a bounds value (centre and half-size); `self` is the
// address of the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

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
