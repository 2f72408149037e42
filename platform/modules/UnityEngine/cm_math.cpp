// Rotations from Euler angles and the integer operations of Mathf that the game's central
// manager uses.
#include "player/managed/math.h"
#include "unity_engine.h"

Quaternion Quaternion_Euler(Frame&, Vector3 angles) {
  return ToGuest(engine::Quat::Euler(angles.x, angles.y, angles.z));
}

int32_t Mathf_ClampInt(Frame&, int32_t value, int32_t min, int32_t max) {
  return managed::Clamp(value, min, max);
}

int32_t Mathf_RoundToInt(Frame&, float value) { return managed::RoundToInt(value); }
