// PlayerCharacterStrategyF: its constructor (the owner, then where its respawn point stands now:
// every later spawn placement starts from there), rows, items, goals, lives by slot and the spawn
// placements.
#include "strategies/player_character_strategy_f.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"

namespace {

uint32_t Effect(gref<PlayerCharacterStrategyF> self) { return self->effect.get().address; }
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyF> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
// The spawn point back at the start, then shifted by the slot's side: the odd side (a negative
// odd number counts as odd) 3 x the stage along x and its own y and z, the even side its offset.
// Every placement starts from the start again, so offsets never add up over rounds.
void PlaceSpawn(Frame& f, gref<PlayerCharacterStrategyF> self, uint32_t constants) {
  const gref<PlayerCharacter> owner = self->base.owner;
  const uint32_t point = owner->respawnPoint.get().address;
  stub::Transform_set_position(f, point, self->startPosition);
  const Vector3 p = stub::Transform_get_position(f, point);
  Vector3 offset;
  if (owner->spawnIndex.get() % 2 != 0) {
    const int32_t stage = fn::CentralManager_GetRoundStage(f, Manager(f));
    offset.x = static_cast<float>(
        static_cast<int32_t>(static_cast<uint32_t>(stage) * uint32_t{kStrategyFStageStep}));
    offset.y = SlotFloat(f, constants + 3);
    offset.z = SlotFloat(f, constants + 4);
  } else {
    offset = script::SlotVector3(f, constants);
  }
  const Vector3 moved{script::ToSingle(script::Widen(p.x) + script::Widen(offset.x)),
                      script::ToSingle(script::Widen(p.y) + script::Widen(offset.y)),
                      script::ToSingle(script::Widen(p.z) + script::Widen(offset.z))};
  stub::Transform_set_position(f, point, moved);
}

}  // namespace

void PlayerCharacterStrategyF_ctor(Frame& f, gref<PlayerCharacterStrategyF> self,
                                   gref<PlayerCharacter> owner) {
  self->base.owner = owner;
  self->startPosition = stub::Transform_get_position(f, owner->respawnPoint.get().address);
}

void PlayerCharacterStrategyF_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyF> self) {
  strategy::ScoreRow(f, Base(self), true);
}

void PlayerCharacterStrategyF_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyF> self) {
  const gref<PlayerCharacter> owner = self->base.owner;
  const gref<PlayerInputController> controller(stub::Component_GetComponent(
      f, owner.address, SlotClass(f, kClassPlayerInputController)));
  if (!controller) managed::ThrowNullReference();
  owner->playerIndex = controller->playerIndex.get();
  self->effect = gref<Object>(strategy::RoundStart(f, Base(self)));
  PlaceSpawn(f, self, kStrategyFRoundStartPlacement);
  stub::PlayerCharacter_InstantRespawn(f, owner);  // back at the spawn point
}

void PlayerCharacterStrategyF_HandleFinish(Frame& f, gref<PlayerCharacterStrategyF> self) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyF_Stop(f, self);
  PlaceSpawn(f, self, kStrategyFFinishPlacement);
}

void PlayerCharacterStrategyF_HandleDeath(Frame& f, gref<PlayerCharacterStrategyF> self) {
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  fn::PlayerCharacterStrategyF_Stop(f, self);
  PlaceSpawn(f, self, kStrategyFDeathPlacement);
}

// A slot without lives ends the character's play; in every case the timer starts again and the
// central manager is told (the restarted slot becomes the one its clock watches).
void PlayerCharacterStrategyF_HandleRestart(Frame& f, gref<PlayerCharacterStrategyF> self) {
  const gref<PlayerCharacter> owner = self->base.owner;
  if (fn::CentralManager_GetLives(f, Manager(f), owner->spawnIndex) == 0) {
    owner->outOfPlay = true;
    stub::PlayerCharacter_AfterDeath(f, owner);
  }
  strategy::ResetRoundTimer(f);
  fn::PlayerCharacterStrategyF_Stop(f, self);
  stub::PlayerCharacter_ClearFlags(f, owner);
  fn::CentralManager_SetTimedPlayer(f, Manager(f), owner->spawnIndex);
}

void PlayerCharacterStrategyF_HandleHandover(Frame& f, gref<PlayerCharacterStrategyF> self,
                                             gref<Object> object) {
  if (!strategy::Present(f, object.address)) return;
  if (strategy::Named(f, object.address, kStrategyBonusName)) {
    strategy::CountEvent(f, Base(self), kStrategyBonusEvent, 1);
    strategy::AddPoints(f, Base(self), kStrategyBonusPoints);
    stub::Object_Destroy(f, object.address);
    return;
  }
  if (strategy::Named(f, object.address, kStrategyItemName)) {
    strategy::TakeSingleItem(f, Base(self), object.address, Effect(self));
  }
}

void PlayerCharacterStrategyF_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyF> self,
                                                gref<Object>) {
  stub::Awards_Grant(f, kStrategyFGoalAward);
  stub::PlayerCharacter_ClearFlags(f, self->base.owner);
  if (strategy::CarriedItems(f, Effect(self)) > 0) {
    strategy::PlaySound(f, Base(self), kStrategyItemBonusSound);
    strategy::AddPoints(f, Base(self), kStrategyBonusPoints);
  } else {
    strategy::PlaySound(f, Base(self), kStrategyGoalSound);
  }
  fn::PlayerCharacterStrategyF_Stop(f, self);
  strategy::ScheduleRespawn(f, Base(self), SlotFloat(f, kStrategyFGoalDelay));
  strategy::ResetRoundTimer(f);
}

void PlayerCharacterStrategyF_Stop(Frame& f, gref<PlayerCharacterStrategyF> self) {
  strategy::Stop(f, Effect(self));
}
