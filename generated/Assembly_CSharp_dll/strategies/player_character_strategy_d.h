// PlayerCharacterStrategyD: the rules of game modes 0 and 6: carry up to three items, deliver them
// at a goal for points with an award object tinted in the player's colour, and drop them at a
// death for the level's item spawner to put back.
#pragma once

#include "strategies/player_character_strategy.h"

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
constexpr int32_t kStrategyDItemLimit = 3;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_d.functions.inc"
#include "script/fragment.h"
