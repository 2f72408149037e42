// PlayerFlagComponent: the flag component of a player's object: the flag the computer players read
// and the player character clears, and the flag the central manager sets. Its class is registered
// with these fields (a player's object in the scene data carries one); no operation of its own is
// built yet.
#pragma once

#include "library.h"

struct PlayerFlagComponent {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  bbool computerFlag;  // 0x1C
  uint8_t pad1D[0x30 - 0x1D];
  bbool flag;  // 0x30
  uint8_t pad31[3];
};
GUEST_FIELD(PlayerFlagComponent, computerFlag, 0x1C);
GUEST_FIELD(PlayerFlagComponent, flag, 0x30);
GUEST_SIZE(PlayerFlagComponent, 0x34);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_flag_component.functions.inc"
#include "script/fragment.h"
