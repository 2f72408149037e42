// UnityEngine.Ray: its origin, its direction and the point at a distance along it. `self` is the
// address of the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {
Ray LoadRay(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return script::abi::ReadValue<Ray>(address);
}
}  // namespace

Vector3 Ray_get_origin(Frame&, uint32_t self) { return LoadRay(self).origin; }

Vector3 Ray_get_direction(Frame&, uint32_t self) { return LoadRay(self).direction; }

Vector3 Ray_GetPoint(Frame&, uint32_t self, float distance) {
  const Ray ray = LoadRay(self);
  return ToGuest(FromGuest(ray.origin) + FromGuest(ray.direction) * distance);
}
