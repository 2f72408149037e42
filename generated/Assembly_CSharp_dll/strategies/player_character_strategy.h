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

// Sounds of the game-mode rules (the sound manager's numbers).
constexpr int32_t kStrategyItemSound = 2;
constexpr int32_t kStrategyDeliverySoundBase = 2;  // a delivery of n items plays 2 + n
constexpr int32_t kStrategyItemBonusSound = 3;
constexpr int32_t kStrategyFullSound = 6;
constexpr int32_t kStrategyBonusSound = 7;
constexpr int32_t kStrategyGoalSound = 21;
constexpr int32_t kStrategyThirdItemSound = 36;
// Event kinds of the central manager's per-player counters, and points.
constexpr int32_t kStrategyGoalEvent = 1;
constexpr int32_t kStrategyBonusEvent = 4;
constexpr int32_t kStrategyBonusEventB = 8;
constexpr int32_t kStrategyRowPoints = 100;
constexpr int32_t kStrategyBonusPoints = 500;

// The pieces the game-mode classes share. `effect` is a class's effect component field.
namespace strategy {

// The engine's truth test.
bool Present(Frame& f, uint32_t object);
// Whether an engine object's name equals the string of a slot (ordinal).
bool Named(Frame& f, uint32_t object, uint32_t name_slot);
// A numbered sound at the owner's current position.
void PlaySound(Frame& f, gref<PlayerCharacterStrategy> self, int32_t sound);
// The common round start: finds the owner's effect component, and when there is one re-parents
// it under the owner's holder and stops it. Returns the component (0 when there is none).
uint32_t RoundStart(Frame& f, gref<PlayerCharacterStrategy> self);
// Stop: the effect's (carry indicator's) Deactivate when it is present.
void Stop(Frame& f, uint32_t effect);
// The common bonus pick-up: sound, the bonus value, the destroy, (the bonus mesh,) the two
// bonus events, (the character's bonus notice).
void TakeBonus(Frame& f, gref<PlayerCharacterStrategy> self, uint32_t object, bool show_mesh,
               bool notify);
// The common item pick-up with a limit of one item (count exactly 1: sound 6, the item stays).
void TakeSingleItem(Frame& f, gref<PlayerCharacterStrategy> self, uint32_t object,
                    uint32_t effect);
// The item of a pick-up taken: destroyed and counted by the central manager.
void TakeItemObject(Frame& f, uint32_t object);
// The effect's item count, 0 without an effect.
int32_t CarriedItems(Frame& f, uint32_t effect);
// The common restart with the class's restart constant.
void Restart(Frame& f, gref<PlayerCharacterStrategy> self, float restart_value);
// The common end of a goal: the owner's respawn after the class's goal delay.
void ScheduleRespawn(Frame& f, gref<PlayerCharacterStrategy> self, float delay);
// The round timer set back to the full round time.
void ResetRoundTimer(Frame& f);
// Points and events for the owner's player.
void AddPoints(Frame& f, gref<PlayerCharacterStrategy> self, int32_t points);
void CountEvent(Frame& f, gref<PlayerCharacterStrategy> self, int32_t kind, int32_t amount);
// The row rule: the first visit of a row since the flags were cleared pays 100 points.
void ScoreRow(Frame& f, gref<PlayerCharacterStrategy> self, bool points_first);

}  // namespace strategy

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/player_character_strategy.functions.inc"
#include "script/fragment.h"
