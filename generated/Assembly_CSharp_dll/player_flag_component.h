// PlayerFlagComponent: the flag component of a player's object. Not built yet: the flag the central
// manager sets.
#pragma once

#include "library.h"

struct PlayerFlagComponent {
  managed::EngineObject header;
  uint8_t pad10[0x30 - 0x10];
  bbool flag;  // 0x30
};
GUEST_FIELD(PlayerFlagComponent, flag, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_flag_component.functions.inc"
#include "script/fragment.h"
