// PlayerCharacterStrategyD: the rules of game modes 0 and 6: carry up to three items and deliver
// them. Its operations are not built yet.
#pragma once

#include "player_character_strategy.h"

struct PlayerCharacterStrategyD {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
  bref<Object> dropTarget;  // 0x10: the level's item spawner
  bref<ArrayOf<int32_t>> awardPoints;  // 0x14: points for delivering 1, 2 or 3 items
};
GUEST_FIELD(PlayerCharacterStrategyD, effect, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyD, dropTarget, 0x10);
GUEST_FIELD(PlayerCharacterStrategyD, awardPoints, 0x14);
GUEST_SIZE(PlayerCharacterStrategyD, 0x18);

constexpr int32_t kStrategyDAwardCount = 3;  // deliveries of 1, 2 or 3 items

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy_d.functions.inc"
#include "script/fragment.h"
