// RayQueryHelpers: the game's physics probes. Each static member casts one ray (or asks one
// proximity test) against its own fixed layer mask and answers only whether something was hit;
// the hit record lives on the guest stack for the duration of the call and is then dropped.
#include "utility/ray_query_helpers.h"

#include "engine_stubs.h"

namespace {

// One ray into a freshly zeroed hit record; the direction reaches the engine unchanged.
bool CastRay(Frame& f, const Vector3& origin, const Vector3& direction, float distance,
             int32_t mask) {
  const uint32_t hit = f.Alloc(sizeof(RaycastHit), 4);
  for (uint32_t offset = 0; offset < sizeof(RaycastHit); offset += 4) {
    script::Store<uint32_t>(hit + offset, 0u);
  }
  return stub::Physics_Raycast(f, origin, direction, hit, distance, mask);
}

float Scaled(float component, double factor) {
  return static_cast<float>(static_cast<double>(component) * factor);
}

}  // namespace

// The behaviour holds nothing; the engine's behaviour base has nothing to construct.
void RayQueryHelpers_ctor(Frame&, gref<RayQueryHelpers>) {}
void RayQueryHelpers_Start(Frame&, gref<RayQueryHelpers>) {}
void RayQueryHelpers_Update(Frame&, gref<RayQueryHelpers>) {}

// Casts along the vector turned round (each component times -1) over the class's own distance.
bool RayQueryHelpers_RaycastReverseMask8000(Frame& f, Vector3 origin, Vector3 vector) {
  const Vector3 reversed{Scaled(vector.x, -1.0), Scaled(vector.y, -1.0), Scaled(vector.z, -1.0)};
  return CastRay(f, origin, reversed, SlotFloat(f, kRqReverseDistance), kRayMask8000);
}

bool RayQueryHelpers_RaycastFixedMask4000(Frame& f, Vector3 origin, Vector3 direction) {
  return CastRay(f, origin, direction, SlotFloat(f, kRqFixedDistance), kRayMask4000);
}

bool RayQueryHelpers_RaycastMask8000(Frame& f, Vector3 origin, Vector3 direction, float distance) {
  return CastRay(f, origin, direction, distance, kRayMask8000);
}

bool RayQueryHelpers_RaycastMask4000(Frame& f, Vector3 origin, Vector3 direction, float distance) {
  return CastRay(f, origin, direction, distance, kRayMask4000);
}

bool RayQueryHelpers_RaycastMask10000(Frame& f, Vector3 origin, Vector3 direction,
                                      float distance) {
  return CastRay(f, origin, direction, distance, kRayMask10000);
}

bool RayQueryHelpers_RaycastMask1000(Frame& f, Vector3 origin, Vector3 direction, float distance) {
  return CastRay(f, origin, direction, distance, kRayMask1000);
}

bool RayQueryHelpers_RaycastMask4(Frame& f, Vector3 origin, Vector3 direction, float distance) {
  return CastRay(f, origin, direction, distance, kRayMask4);
}

// The engine's proximity test: a collider of the masked layers within the radius of the point.
bool RayQueryHelpers_QueryMask1000(Frame& f, Vector3 point, float radius) {
  return stub::Physics_CheckSphere(f, point, radius, kRayMask1000);
}

// The cast, and behind the debug switch a debug ray from the origin along direction x distance,
// drawn whether or not the cast hit.
bool RayQueryHelpers_RaycastMask10(Frame& f, Vector3 origin, Vector3 direction, float distance) {
  const bool hit = CastRay(f, origin, direction, distance, kRayMask10);
  if (stub::Debug_get_isDebugBuild(f)) {
    const double d = distance;
    const Vector3 ray{Scaled(direction.x, d), Scaled(direction.y, d), Scaled(direction.z, d)};
    stub::Debug_DrawRay(f, origin, ray, RayDebugColour(f));
  }
  return hit;
}
