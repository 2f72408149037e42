// PlayerCharacterStrategyB: the rules of game mode 1 and of every mode outside 0 to 6: row points
// and timed goals. Its operations are not built yet.
#pragma once

#include "player_character_strategy.h"

struct PlayerCharacterStrategyB {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
};
GUEST_FIELD(PlayerCharacterStrategyB, effect, 0x0C);
GUEST_SIZE(PlayerCharacterStrategyB, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy_b.functions.inc"
#include "script/fragment.h"
