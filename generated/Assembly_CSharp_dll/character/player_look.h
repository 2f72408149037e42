// PlayerLook: the component that holds a player model's coloured materials: the player character
// fills its array with the body's materials at start. Nothing of the game reads it back, so it
// holds them and does nothing else; it stands in for the game data's own look component.
#pragma once

#include "library.h"

struct PlayerLook {
  managed::EngineObject header;
  uint8_t pad10[0x14 - 0x10];
  bref<ArrayOf<gref<Object>>> materials;  // 0x14: the body's materials
};
GUEST_FIELD(PlayerLook, materials, 0x14);
GUEST_SIZE(PlayerLook, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_look.functions.inc"
#include "script/fragment.h"
