// Rotations from Euler angles and the clamps and rounding of Mathf that the game's central
// manager and its counters use.
#include "player/managed/math.h"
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
