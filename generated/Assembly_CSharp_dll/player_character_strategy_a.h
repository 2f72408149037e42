// PlayerCharacterStrategyA: the rules of game mode 2: rushes and props. Its operations are not
// built yet; the character casts its strategy to this class for two of them.
#pragma once

#include "player_character_strategy.h"

struct PlayerCharacterStrategyA {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> prop;  // 0x0C: a game object: the prop a goal gives
  bref<Object> aura;  // 0x10: a game object: the owner's aura
};
GUEST_FIELD(PlayerCharacterStrategyA, prop, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyA, aura, 0x10);
GUEST_SIZE(PlayerCharacterStrategyA, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy_a.functions.inc"
#include "script/fragment.h"
