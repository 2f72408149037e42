// PlayerCharacterStrategyB: the rules of game mode 1 and of every mode outside 0 to 6: 100 points
// for every new row, 500 for a bonus, one carried item, goals with an item bonus, a time bonus
// and two awards for the first player, and the round timer set back after goals and restarts.
#pragma once

#include "strategies/player_character_strategy.h"

struct PlayerCharacterStrategyB {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
};
GUEST_FIELD(PlayerCharacterStrategyB, effect, 0x0C);
GUEST_SIZE(PlayerCharacterStrategyB, 0x10);

constexpr int32_t kStrategyBGoalAward = 6;
constexpr int32_t kStrategyBItemAward = 8;
constexpr int32_t kStrategyBNoItemBonusMode = 2;
constexpr int32_t kStrategyBItemAwardMode = 1;
constexpr int32_t kStrategyBTimeBonusFactor = 10;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_b.functions.inc"
#include "script/fragment.h"
