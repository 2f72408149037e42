// PlayerCharacterStrategyB: row points, bonuses, one carried item and timed goals.
#include "strategies/player_character_strategy_b.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "player/managed/object.h"
#include "character/player_character.h"

namespace {
// Scores one character's rows, pick-ups and goals, with an effect component standing for what it
// carries. Round start stores that component, a hand-over passes it to the item pick-up, and a
// goal reads its item count to choose between the item bonus and the plain goal sound. Goal,
// finish, death and restart all clear the character's flags and stop the effect, so the next
// attempt can earn row points again.
uint32_t Effect(gref<PlayerCharacterStrategyB> self) { return self->effect.get().address; }
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyB> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
}  // namespace

void PlayerCharacterStrategyB_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyB> self) {
  // Without an effect component this stores 0; the item count then reads as 0, and a goal takes
  // the plain branch.
  self->effect = gref<Object>(strategy::RoundStart(f, Base(self)));
}

void PlayerCharacterStrategyB_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyB> self) {
  strategy::ScoreRow(f, Base(self), false);
}

void PlayerCharacterStrategyB_HandleFinish(Frame& f, gref<PlayerCharacterStrategyB> self) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyB_Stop(f, self);
}

// Unlike a restart, a death leaves the round timer running.
void PlayerCharacterStrategyB_HandleDeath(Frame& f, gref<PlayerCharacterStrategyB> self) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyB_Stop(f, self);
}

void PlayerCharacterStrategyB_HandleRestart(Frame& f, gref<PlayerCharacterStrategyB> self) {
  strategy::ResetRoundTimer(f);
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyB_Stop(f, self);
}

// A bonus leaves a bonus effect at the character and pays 500 points; an item is the common
// single-item pick-up.
void PlayerCharacterStrategyB_HandleHandover(Frame& f, gref<PlayerCharacterStrategyB> self,
                                             gref<Object> object) {
  if (!strategy::Present(f, object.address)) return;
  if (strategy::Named(f, object.address, kStrategyBonusName)) {
    const uint32_t copy = managed::CastClass(
        stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, kStrategyBBonusEffectName))),
        SlotClass(f, kClassGameObject));
    // The copy is placed where the character stands, not where the bonus lay.
    const Vector3 at = stub::Transform_get_position(
        f, stub::Component_get_transform(f, self->base.owner.get().address));
    stub::Transform_set_position(f, stub::GameObject_get_transform(f, copy), at);
    strategy::AddPoints(f, Base(self), kStrategyBonusPoints);
    strategy::CountEvent(f, Base(self), kStrategyBonusEvent, 1);
    stub::Object_Destroy(f, object.address);
    return;
  }
  if (strategy::Named(f, object.address, kStrategyItemName)) {
    strategy::TakeSingleItem(f, Base(self), object.address, Effect(self));
  }
}

void PlayerCharacterStrategyB_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyB> self,
                                                gref<Object>) {
  const gref<PlayerCharacter> owner = self->base.owner;
  if (owner->playerIndex.get() == 0) stub::Awards_Grant(f, kStrategyBGoalAward);
  stub::PlayerCharacter_ClearFlags(f, owner);
  const int32_t carried = strategy::CarriedItems(f, Effect(self));
  // The bonus is a flat 500 however many items are carried; only the event takes the count. With
  // one item in mode 1, player 0 also gets award 8; in mode 2 the same goal just plays the goal
  // sound.
  if (carried > 0 && fn::CentralManager_GetMode(f, Manager(f)) != kStrategyBNoItemBonusMode) {
    if (fn::CentralManager_GetMode(f, Manager(f)) == kStrategyBItemAwardMode &&
        owner->playerIndex.get() == 0) {
      stub::Awards_Grant(f, kStrategyBItemAward);
    }
    strategy::CountEvent(f, Base(self), kStrategyGoalEvent, carried);
    strategy::PlaySound(f, Base(self), kStrategyItemBonusSound);
    strategy::AddPoints(f, Base(self), kStrategyBonusPoints);
  } else {
    strategy::PlaySound(f, Base(self), kStrategyGoalSound);
  }
  // The time left has to be read before the timer is set back below, or every goal would be paid
  // for a full round. With 12.3 left, the value rounds to 12 and pays 120 points.
  const float left = fn::CentralManager_GetTimeRemaining(f, Manager(f));
  const int32_t whole = stub::Mathf_RoundToInt(f, left);
  // Multiplying as unsigned makes an overflow wrap instead of being undefined.
  strategy::AddPoints(
      f, Base(self),
      static_cast<int32_t>(static_cast<uint32_t>(whole) * uint32_t{kStrategyBTimeBonusFactor}));
  strategy::ResetRoundTimer(f);
  fn::PlayerCharacterStrategyB_Stop(f, self);
  strategy::ScheduleRespawn(f, Base(self), SlotFloat(f, kStrategyBGoalDelay));
}

void PlayerCharacterStrategyB_Stop(Frame& f, gref<PlayerCharacterStrategyB> self) {
  strategy::Stop(f, Effect(self));
}
