// PlayerCharacterStrategyC: the rules of game mode 5: one item at a time, a bonus gives its value
// and shows the bonus mesh, and a goal earns one point and sends the character to its respawn.
#pragma once

#include "strategies/player_character_strategy.h"

struct PlayerCharacterStrategyC {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> effect;  // 0x0C: the owner's effect component
};
GUEST_FIELD(PlayerCharacterStrategyC, effect, 0x0C);
GUEST_SIZE(PlayerCharacterStrategyC, 0x10);

constexpr int32_t kStrategyCGoalPoints = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_c.functions.inc"
#include "script/fragment.h"
