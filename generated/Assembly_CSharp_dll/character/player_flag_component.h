// PlayerFlagComponent: the flag component of a player's object that the central manager sets and
// clears for the player (its bool at 0x30). The character's carried flag is not here: it is its
// rotation follower's. The class is registered with its field (a player's object in the scene
// data carries one); no operation of its own is built yet.
#pragma once

#include "library.h"

struct PlayerFlagComponent {
  managed::EngineObject header;
  uint8_t pad10[0x30 - 0x10];
  bbool flag;  // 0x30
  uint8_t pad31[3];
};
GUEST_FIELD(PlayerFlagComponent, flag, 0x30);
GUEST_SIZE(PlayerFlagComponent, 0x34);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_flag_component.functions.inc"
#include "script/fragment.h"
