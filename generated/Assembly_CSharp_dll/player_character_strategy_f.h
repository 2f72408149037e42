// PlayerCharacterStrategyF: the rules of game mode 4: lives by slot and moving spawn points. Its
// operations are not built yet.
#pragma once

#include "player_character_strategy.h"

struct PlayerCharacterStrategyF {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
  Vector3 startPosition;  // 0x10: the owner's respawn point when the strategy was made
};
GUEST_FIELD(PlayerCharacterStrategyF, effect, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyF, startPosition, 0x10);
GUEST_SIZE(PlayerCharacterStrategyF, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy_f.functions.inc"
#include "script/fragment.h"
