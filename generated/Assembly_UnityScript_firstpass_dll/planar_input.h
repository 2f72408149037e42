// PlanarInput: the input feeder of a GroundMotor that reads the two move axes as a direction on
// the screen: laid from the main camera's view plane onto the character's ground plane, written
// into the motor with the jump button, and, with auto-turn, the character turned toward it at a
// limited angular speed while kept upright.
#pragma once

#include "library.h"

struct GroundMotor;

struct PlanarInput {
  managed::EngineObject header;
  bref<GroundMotor> motor;  // 0x10
  bbool autoTurn;           // 0x14
  uint8_t pad15[3];
  be<float> maxTurnSpeed;   // 0x18: degrees per second
};
GUEST_FIELD(PlanarInput, motor, 0x10);
GUEST_FIELD(PlanarInput, autoTurn, 0x14);
GUEST_FIELD(PlanarInput, maxTurnSpeed, 0x18);
GUEST_SIZE(PlanarInput, 0x1C);

inline constexpr uint32_t kSlotPiTurnTowardLimited = 0x38;
inline constexpr uint32_t kSlotPiFlattenToPlane = 0x3C;
inline constexpr uint32_t kSlotPiFrameUpdate = 0x40;
inline constexpr uint32_t kSlotPiFindMotor = 0x44;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "planar_input.functions.inc"
#include "script/fragment.h"
