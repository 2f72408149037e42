// RotationFollower: the behaviour on a player character's object that a carrier moves and turns
// (through ICarriedObject): it pins the moved object to the carrier, or moves it by the carrier's
// displacement and blends the turned object toward the carrier's rotation. Displaced is the
// character's carried flag: true while a carrier carries it (set when it enters a carrier's
// trigger and on every carried move), false once it has left and when the player character
// clears it. A notification with a bool switches the player input controller on its object.
#pragma once

#include "library.h"
#include "input/player_input_controller.h"

struct RotationFollower {
  managed::EngineObject header;
  bref<Object> MovedObject;      // 0x10: a game object; pinned and translated
  bref<Object> TurnedObject;     // 0x14: a game object; its rotation is blended
  bref<Object> InputController;  // 0x18: the PlayerInputController on the own object
  bbool Displaced;               // 0x1C: the carried flag
  uint8_t pad1D[3];              // 0x1D
};
GUEST_FIELD(RotationFollower, MovedObject, 0x10);
GUEST_FIELD(RotationFollower, TurnedObject, 0x14);
GUEST_FIELD(RotationFollower, InputController, 0x18);
GUEST_FIELD(RotationFollower, Displaced, 0x1C);
GUEST_SIZE(RotationFollower, 0x20);

// A carried move translates in world axes (the engine's Space.World), the axes in which the
// carrier hands its travel direction.
constexpr int32_t kRfCarrySpace = 0;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "carriers/rotation_follower.functions.inc"
#include "script/fragment.h"
