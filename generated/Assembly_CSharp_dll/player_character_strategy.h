// PlayerCharacterStrategy: the abstract base of the six game-mode rule classes. A character keeps
// one, chosen by the game mode when it starts, and reports eight kinds of events to it through the
// class's eight virtual operations.
#pragma once

#include "library.h"

struct PlayerCharacter;

struct PlayerCharacterStrategy {
  Object header;
  bref<PlayerCharacter> owner;  // 0x08: the character that made it
};
GUEST_FIELD(PlayerCharacterStrategy, owner, 0x08);
GUEST_SIZE(PlayerCharacterStrategy, 0x0C);

// The eight virtual operations' slots in the class table, after System.Object's four.
constexpr uint32_t kSlotStrategyHandleTouch = 0x38;
constexpr uint32_t kSlotStrategyHandleRowReached = 0x3C;
constexpr uint32_t kSlotStrategyHandleGoalReached = 0x40;
constexpr uint32_t kSlotStrategyHandleHandover = 0x44;
constexpr uint32_t kSlotStrategyHandleDeath = 0x48;
constexpr uint32_t kSlotStrategyHandleRestart = 0x4C;
constexpr uint32_t kSlotStrategyHandleFinish = 0x50;
constexpr uint32_t kSlotStrategyHandleRoundStart = 0x54;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character_strategy.functions.inc"
#include "script/fragment.h"
