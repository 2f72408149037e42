// PlayerInputController: the input controller of a player's character. Not built yet: the field the
// central manager reads.
#pragma once

#include "library.h"

struct PlayerInputController {
  managed::EngineObject header;
  uint8_t pad10[0x18 - 0x10];
  bref<Object> modelObject;  // 0x18: the player's model object
};
GUEST_FIELD(PlayerInputController, modelObject, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_input_controller.functions.inc"
#include "script/fragment.h"
