// PlayerCharacterStrategyE: its constructor (an empty list of touched components, then the
// owner), the bonus with its mesh, one item while none is carried, 500 points a goal, and the
// death that removes the character's marker and is reported to the central manager.
#include "strategies/player_character_strategy_e.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "character/player_character.h"
#include "character/carry_indicator.h"

namespace {
uint32_t Effect(gref<PlayerCharacterStrategyE> self) { return self->effect.get().address; }
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyE> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
// Row and finish: the turn state ended and the effect stopped.
void EndTurnAndStop(Frame& f, gref<PlayerCharacterStrategyE> self) {
  stub::PlayerCharacter_ClearAction(f, self->base.owner);
  fn::PlayerCharacterStrategyE_Stop(f, self);
}
}  // namespace

void PlayerCharacterStrategyE_ctor(Frame& f, gref<PlayerCharacterStrategyE> self,
                                   gref<PlayerCharacter> owner) {
  self->touched = managed::NewListOf(SlotClass(f, kClassComponentOfStrategyE));
  self->base.owner = owner;
}

void PlayerCharacterStrategyE_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyE> self) {
  self->effect = gref<Object>(strategy::RoundStart(f, Base(self)));
}

void PlayerCharacterStrategyE_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyE> self) {
  EndTurnAndStop(f, self);
}

void PlayerCharacterStrategyE_HandleFinish(Frame& f, gref<PlayerCharacterStrategyE> self) {
  EndTurnAndStop(f, self);
}

// The death is reported to the central manager as the switch-off of the player's places.
void PlayerCharacterStrategyE_HandleDeath(Frame& f, gref<PlayerCharacterStrategyE> self) {
  const gref<PlayerCharacter> owner = self->base.owner;
  stub::PlayerCharacter_ClearAction(f, owner);
  const uint32_t marker = stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, owner.address), SlotClass(f, kClassStrategyEMarker));
  if (strategy::Present(f, marker)) stub::Object_Destroy(f, marker);
  fn::CentralManager_SwitchOffPlayerTriggers(f, Manager(f), owner->playerIndex);
  fn::PlayerCharacterStrategyE_Stop(f, self);
}

// Every contact adds the collider's touch component to the list, found or not.
void PlayerCharacterStrategyE_HandleTouch(Frame& f, gref<PlayerCharacterStrategyE> self,
                                          gref<Object> other) {
  const uint32_t touched =
      stub::Component_GetComponent(f, other.address, SlotClass(f, kClassStrategyETouch));
  stub::List_Add(f, self->touched.get(), touched);
}

// A bonus, then (as the names may meet) the item: sound 2 at every item hand-over, taken only
// while nothing is carried.
void PlayerCharacterStrategyE_HandleHandover(Frame& f, gref<PlayerCharacterStrategyE> self,
                                             gref<Object> object) {
  if (!strategy::Present(f, object.address)) return;
  if (strategy::Named(f, object.address, kStrategyBonusName)) {
    strategy::TakeBonus(f, Base(self), object.address, true, true);
  }
  if (!strategy::Named(f, object.address, kStrategyItemName)) return;
  strategy::PlaySound(f, Base(self), kStrategyItemSound);
  if (strategy::CarriedItems(f, Effect(self)) > 0) return;
  strategy::TakeItemObject(f, object.address);
  if (strategy::Present(f, Effect(self))) stub::CarryIndicator_Activate(f, Effect(self));
}

void PlayerCharacterStrategyE_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyE> self,
                                                gref<Object>) {
  strategy::CountEvent(f, Base(self), kStrategyGoalEvent, 1);
  strategy::AddPoints(f, Base(self), kStrategyBonusPoints);
  fn::PlayerCharacterStrategyE_Stop(f, self);
  strategy::ScheduleRespawn(f, Base(self), SlotFloat(f, kStrategyEGoalDelay));
  strategy::PlaySound(f, Base(self), kStrategyGoalSound);
}

void PlayerCharacterStrategyE_HandleRestart(Frame& f, gref<PlayerCharacterStrategyE> self) {
  strategy::Restart(f, Base(self), SlotFloat(f, kStrategyERestartValue));
}

void PlayerCharacterStrategyE_Stop(Frame& f, gref<PlayerCharacterStrategyE> self) {
  strategy::Stop(f, Effect(self));
}
