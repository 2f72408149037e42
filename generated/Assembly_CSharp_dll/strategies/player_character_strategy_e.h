// PlayerCharacterStrategyE: the rules of game mode 3: a bonus gives its value and shows the bonus
// mesh, an item can be taken while the character carries none, every goal earns 500 points and
// sends the character to its respawn, and a death removes the character's marker and is reported.
#pragma once

#include "strategies/player_character_strategy.h"

struct PlayerCharacterStrategyE {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<managed::List> touched;  // 0x0C: the components of the colliders the character touched
  bref<Object> effect;  // 0x10: the owner's effect component
};
GUEST_FIELD(PlayerCharacterStrategyE, touched, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyE, effect, 0x10);
GUEST_SIZE(PlayerCharacterStrategyE, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_e.functions.inc"
#include "script/fragment.h"
