// PlayerCharacterStrategyA: the rules of game mode 2: a bonus gives its value, an item starts a
// timed rush (faster hops, the rush hop sound, a quieter effects channel, the aura shown, a marker
// on the board), a goal gives the character a prop for a while, and a death puts the character's
// linked object back at a random column. The character casts its strategy to this class to call
// IsAuraOn and EndRush.
#pragma once

#include "strategies/player_character_strategy.h"

struct PlayerCharacterStrategyA {
  PlayerCharacterStrategy base;  // 0x00: owner at 0x08
  bref<Object> prop;  // 0x0C: a game object: the prop a goal gives
  bref<Object> aura;  // 0x10: a game object: the owner's aura
};
GUEST_FIELD(PlayerCharacterStrategyA, prop, 0x0C);
GUEST_FIELD(PlayerCharacterStrategyA, aura, 0x10);
GUEST_SIZE(PlayerCharacterStrategyA, 0x14);

constexpr int32_t kStrategyARushHopSound = 20;
constexpr int32_t kStrategyAHopSoundBase = 16;  // a player's own hop sound: index + 16
constexpr int32_t kStrategyAColumns[2] = {-5, 5};  // the linked object's column: [-5, 5)
constexpr int32_t kStrategyADepthChoices = 2;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy_a.functions.inc"
#include "script/fragment.h"
