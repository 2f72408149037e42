// FirstPersonInput: the input feeder of a GroundMotor on the same game object that reads the two
// move axes in the character's own frame: each frame the shaped direction, turned into world
// space by the object's rotation, and the jump button go into the motor's input fields.
#pragma once

#include "library.h"

struct GroundMotor;

struct FirstPersonInput {
  managed::EngineObject header;
  bref<GroundMotor> motor;  // 0x10: the own game object's motor
};
GUEST_FIELD(FirstPersonInput, motor, 0x10);
GUEST_SIZE(FirstPersonInput, 0x14);

inline constexpr uint32_t kSlotFpiFrameUpdate = 0x38;
inline constexpr uint32_t kSlotFpiFindMotor = 0x3C;

// The move direction of two axis values as both feeders shape it: its direction kept, its length
// min(1, length) squared (the zero vector stays zero).
Vector3 ShapeMoveInput(Frame& f, Vector3 direction);
// The own game object's GroundMotor (class-verified), or null.
uint32_t FindOwnMotor(Frame& f, uint32_t behaviour);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "first_person_input.functions.inc"
#include "script/fragment.h"
