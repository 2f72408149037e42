// The first-pass library's stubs of the engine's operations (UnityEngine) it calls through its
// call stubs, and the engine classes it names.
#pragma once

#include "engine_values.h"
#include "library.h"

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "engine_stubs.functions.inc"
#include "script/fragment.h"

// The engine's instance operations of a value (a vector's length, a rotation's Euler angles, a
// ray's point, ...) take the value's address: these copy the value onto the caller's frame and
// call the operation from the caller's call site.
inline float Magnitude(script::CallSite site, const Vector3& v) {
  return stub::Vector3_get_magnitude(site, site.frame.AllocValue(v));
}
inline float SqrMagnitude(script::CallSite site, const Vector3& v) {
  return stub::Vector3_get_sqrMagnitude(site, site.frame.AllocValue(v));
}
inline Vector3 Normalized(script::CallSite site, const Vector3& v) {
  return stub::Vector3_get_normalized(site, site.frame.AllocValue(v));
}
inline Vector3 EulerAngles(script::CallSite site, const Quaternion& q) {
  return stub::Quaternion_get_eulerAngles(site, site.frame.AllocValue(q));
}
inline Vector3 MultiplyPoint3x4(script::CallSite site, const Matrix4x4& m, const Vector3& p) {
  return stub::Matrix4x4_MultiplyPoint3x4(site, site.frame.AllocValue(m), p);
}
inline Vector3 RayDirection(script::CallSite site, const Ray& r) {
  return stub::Ray_get_direction(site, site.frame.AllocValue(r));
}
inline Vector3 RayPoint(script::CallSite site, const Ray& r, float distance) {
  return stub::Ray_GetPoint(site, site.frame.AllocValue(r), distance);
}
inline Vector3 BoundsCenter(script::CallSite site, const Bounds& b) {
  return stub::Bounds_get_center(site, site.frame.AllocValue(b));
}
inline Vector3 BoundsMax(script::CallSite site, const Bounds& b) {
  return stub::Bounds_get_max(site, site.frame.AllocValue(b));
}
