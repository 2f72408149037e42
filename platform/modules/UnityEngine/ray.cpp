// UnityEngine.Ray: a ray from an origin along a direction, which the constructor normalises; the
// point at a distance along it. Instance members take the address of the value.
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

void Ray_ctor(Frame&, uint32_t self, Vector3 origin, Vector3 direction) {
  if (!self) managed::ThrowNullReference();
  script::abi::WriteValue(self, Ray{origin, ToGuest(FromGuest(direction).Normalized())});
}

Vector3 Ray_GetPoint(Frame&, uint32_t self, float distance) {
  if (!self) managed::ThrowNullReference();
  const Ray ray = script::abi::ReadValue<Ray>(self);
  return ToGuest(FromGuest(ray.origin) + FromGuest(ray.direction) * distance);
}
