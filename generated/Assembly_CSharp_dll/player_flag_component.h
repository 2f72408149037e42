// PlayerFlagComponent: the flag component of a player's object. Not built yet: the flag the
// computer players read and the player character clears, and the flag the central manager sets.
#pragma once

#include "library.h"

struct PlayerFlagComponent {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  bbool computerFlag;  // 0x1C
  uint8_t pad1D[0x30 - 0x1D];
  bbool flag;  // 0x30
};
GUEST_FIELD(PlayerFlagComponent, computerFlag, 0x1C);
GUEST_FIELD(PlayerFlagComponent, flag, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_flag_component.functions.inc"
#include "script/fragment.h"
