// UnityEngine.Physics: ray casts and sphere tests with layer masks. (The colliders' properties
// are plain ones: properties.inc.)
#include "player/managed/exception.h"
#include "unity_engine.h"

bool Physics_Raycast(Frame&, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask) {
  engine::RaycastResult result;
  const bool found = Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                                 static_cast<uint32_t>(mask), &result);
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

bool Physics_RaycastNoHit(Frame&, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask) {
  return Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                     static_cast<uint32_t>(mask));
}

bool Physics_CheckSphere(Frame&, Vector3 point, float radius, int32_t mask) {
  return Current().physics().CheckSphere(FromGuest(point), radius, static_cast<uint32_t>(mask));
}
