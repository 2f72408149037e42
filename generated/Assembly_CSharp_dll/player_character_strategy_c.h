// PlayerCharacterStrategyC: the rules of game mode 5: one item at a time. Its operations are not
// built yet.
#pragma once

#include "player_character_strategy.h"

struct PlayerCharacterStrategyC {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
};
GUEST_FIELD(PlayerCharacterStrategyC, effect, 0x0C);
GUEST_SIZE(PlayerCharacterStrategyC, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy_c.functions.inc"
#include "script/fragment.h"
