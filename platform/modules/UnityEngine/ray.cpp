// UnityEngine.Ray: a ray from an origin along a direction, which the constructor normalises; its
// origin, its direction and the point at a distance along it. Instance members take the address of
// the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {
Ray LoadRay(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return script::abi::ReadValue<Ray>(address);
}
}  // namespace

void Ray_ctor(Frame&, uint32_t self, Vector3 origin, Vector3 direction) {
  if (!self) managed::ThrowNullReference();
  script::abi::WriteValue(self, Ray{origin, ToGuest(FromGuest(direction).Normalized())});
}

Vector3 Ray_get_origin(Frame&, uint32_t self) { return LoadRay(self).origin; }

Vector3 Ray_get_direction(Frame&, uint32_t self) { return LoadRay(self).direction; }

Vector3 Ray_GetPoint(Frame&, uint32_t self, float distance) {
  const Ray ray = LoadRay(self);
  return ToGuest(FromGuest(ray.origin) + FromGuest(ray.direction) * distance);
}
