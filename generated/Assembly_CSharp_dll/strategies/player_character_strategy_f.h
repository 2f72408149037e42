// PlayerCharacterStrategyF: the rules of game mode 4: 100 points for every new row, 500 for a bonus,
// one carried item, award 10 at every goal, lives by slot number, and spawn points put back at
// their start and shifted by the slot's side (the odd side further along x by the stage).
#pragma once

#include "strategies/player_character_strategy.h"

struct PlayerCharacterStrategyF {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
  Vector3 startPosition;  // 0x10: the owner's respawn point when the strategy was made
};
GUEST_FIELD(PlayerCharacterStrategyF, effect, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyF, startPosition, 0x10);
GUEST_SIZE(PlayerCharacterStrategyF, 0x1C);

constexpr int32_t kStrategyFGoalAward = 10;
constexpr int32_t kStrategyFStageStep = 3;  // the odd side's x per stage

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_f.functions.inc"
#include "script/fragment.h"
