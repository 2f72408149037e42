// UnityEngine.Physics: ray casts (with a layer mask, or on the layers ray casts see by default)
// and sphere tests; the properties of the ray-cast hit record; the colliders' world bounds. (The
// colliders' plain properties are in properties.inc.)
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {

// Casts the ray and writes the whole record (zero where nothing was hit); a null record with a
// hit raises the null-reference exception.
bool RaycastInto(Vector3 origin, Vector3 direction, uint32_t hit, float distance, uint32_t mask) {
  engine::RaycastResult result;
  const bool found = Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                                 mask, &result);
  if (!hit) {
    if (found) managed::ThrowNullReference();
    return false;
  }
  RaycastHit record{};
  for (uint32_t offset = 0; offset < sizeof(RaycastHit); offset += 4) {
    script::Store<uint32_t>(hit + offset, 0u);
  }
  if (found) {
    record.point = ToGuest(result.point);
    record.normal = ToGuest(result.normal);
    record.faceIndex = 0u;
    record.distance = result.distance;
    record.textureU = 0.0f;
    record.textureV = 0.0f;
    record.collider = gref<managed::Object>(Wrap(result.collider));
    *gref<RaycastHit>(hit) = record;
  }
  return found;
}

RaycastHit LoadHit(uint32_t address) {
  if (!address) managed::ThrowNullReference();
  return script::abi::ReadValue<RaycastHit>(address);
}

}  // namespace

bool Physics_Raycast(Frame&, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask) {
  return RaycastInto(origin, direction, hit, distance, static_cast<uint32_t>(mask));
}

bool Physics_RaycastUnmasked(Frame&, Vector3 origin, Vector3 direction, uint32_t hit,
                             float distance) {
  return RaycastInto(origin, direction, hit, distance, engine::kDefaultRaycastLayers);
}

bool Physics_RaycastNoHit(Frame&, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask) {
  return Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                     static_cast<uint32_t>(mask));
}

bool Physics_CheckSphere(Frame&, Vector3 point, float radius, int32_t mask) {
  return Current().physics().CheckSphere(FromGuest(point), radius, static_cast<uint32_t>(mask));
}

Vector3 RaycastHit_get_point(Frame&, uint32_t self) { return LoadHit(self).point; }
float RaycastHit_get_distance(Frame&, uint32_t self) { return LoadHit(self).distance; }
uint32_t RaycastHit_get_collider(Frame&, uint32_t self) { return LoadHit(self).collider.raw.get(); }

uint32_t RaycastHit_get_rigidbody(Frame&, uint32_t self) {
  const engine::Collider* c = Current().scene().FindAs<engine::Collider>(LoadHit(self).collider.raw.get());
  return c ? Wrap(Current().physics().AttachedBody(*c)) : 0;
}

Bounds Collider_get_bounds(Frame&, uint32_t self) {
  const engine::Bounds b = Current().physics().WorldBounds(NeedCollider(self));
  return {ToGuest(b.center), ToGuest(b.extents)};
}

bool Physics_RaycastRay(Frame&, Ray ray, uint32_t hit, float distance) {
  return RaycastInto(ray.origin, ray.direction, hit, distance, engine::kDefaultRaycastLayers);
}
