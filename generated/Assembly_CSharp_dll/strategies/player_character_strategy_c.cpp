// PlayerCharacterStrategyC: one item at a time, the bonus with its mesh, a point per goal.
#include "strategies/player_character_strategy_c.h"

#include "engine_stubs.h"
#include "character/player_character.h"

namespace {
// Runs a mode in which rows earn nothing and the score comes from goals and bonuses. Round start
// stores the effect component, and a hand-over lends it to the item pick-up. Reaching a row,
// finishing, dying and scoring a goal all clear the character's flags before stopping that effect,
// while a restart is left to the shared routine with this class's own constant.
uint32_t Effect(gref<PlayerCharacterStrategyC> self) { return self->effect.get().address; }
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyC> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
// Row, finish and death: the row flags cleared and the effect stopped.
void ClearAndStop(Frame& f, gref<PlayerCharacterStrategyC> self) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyC_Stop(f, self);
}
}  // namespace

void PlayerCharacterStrategyC_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyC> self) {
  // The stored value is 0 when the owner has no effect component, and it is replaced at each round
  // start.
  self->effect = gref<Object>(strategy::RoundStart(f, Base(self)));
}

void PlayerCharacterStrategyC_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyC> self) {
  ClearAndStop(f, self);
}

void PlayerCharacterStrategyC_HandleFinish(Frame& f, gref<PlayerCharacterStrategyC> self) {
  ClearAndStop(f, self);
}

void PlayerCharacterStrategyC_HandleDeath(Frame& f, gref<PlayerCharacterStrategyC> self) {
  ClearAndStop(f, self);
}

// A bonus ends the hand-over (the item name is not tested after it).
void PlayerCharacterStrategyC_HandleHandover(Frame& f, gref<PlayerCharacterStrategyC> self,
                                             gref<Object> object) {
  if (strategy::Named(f, object.address, kStrategyBonusName)) {
    // The two true arguments ask for the bonus mesh and for the character's bonus notice.
    strategy::TakeBonus(f, Base(self), object.address, true, true);
    return;
  }
  if (strategy::Named(f, object.address, kStrategyItemName)) {
    strategy::TakeSingleItem(f, Base(self), object.address, Effect(self));
  }
}

void PlayerCharacterStrategyC_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyC> self,
                                                gref<Object>) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  // The carried count is not consulted: a goal pays the same one point with or without an item.
  strategy::AddPoints(f, Base(self), kStrategyCGoalPoints);
  strategy::PlaySound(f, Base(self), kStrategyGoalSound);
  fn::PlayerCharacterStrategyC_Stop(f, self);
  // Only the respawn waits for the delay; flags, point, sound and effect are already dealt with by
  // then.
  strategy::ScheduleRespawn(f, Base(self), SlotFloat(f, kStrategyCGoalDelay));
}

void PlayerCharacterStrategyC_HandleRestart(Frame& f, gref<PlayerCharacterStrategyC> self) {
  strategy::Restart(f, Base(self), SlotFloat(f, kStrategyCRestartValue));
}

void PlayerCharacterStrategyC_Stop(Frame& f, gref<PlayerCharacterStrategyC> self) {
  strategy::Stop(f, Effect(self));
}
