// PlayerCharacterStrategy: the base constructor, the one default body and RunLater, which the
// game-mode classes use to run an action after a delay on their owner's game object, and the
// rules the game-mode classes share.
#include "strategies/player_character_strategy.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/delegate.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"
#include "character/carry_indicator.h"
#include "utility/timed_component.h"
#include "trackers/tracker_a.h"

void PlayerCharacterStrategy_ctor(Frame&, gref<PlayerCharacterStrategy>) {}

void PlayerCharacterStrategy_HandleTouch(Frame&, gref<PlayerCharacterStrategy>, gref<Object>) {}

// A new timer on the owner's game object runs the action once the delay has passed.
void PlayerCharacterStrategy_RunLater(Frame& f, gref<PlayerCharacterStrategy> self,
                                      DelegateRef action, float delay, bool flag) {
  const uint32_t owner_object = stub::Component_get_gameObject(f, self->owner.get().address);
  const uint32_t timer =
      stub::GameObject_AddComponent(f, owner_object, SlotClass(f, kClassTimedComponent));
  stub::TimedComponent_SetUp(f, timer, action, delay, flag);
}

// --- The pieces the game-mode classes share ---

namespace strategy {

namespace {
uint32_t Owner(gref<PlayerCharacterStrategy> self) { return self->owner.get().address; }
}  // namespace

bool Present(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

bool Named(Frame& f, uint32_t object, uint32_t name_slot) {
  return stub::String_op_Equality(f, stub::Object_get_name(f, object),
                                  SlotString(f, name_slot));
}

void PlaySound(Frame& f, gref<PlayerCharacterStrategy> self, int32_t sound) {
  const Vector3 at =
      stub::Transform_get_position(f, stub::Component_get_transform(f, Owner(self)));
  stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), sound, at);
}

// The effect component is the character's carry indicator, which sits on a child object of the
// character (its own box must not be the character's): the first one of the character's tree,
// its own object's before those below it.
uint32_t RoundStart(Frame& f, gref<PlayerCharacterStrategy> self) {
  const uint32_t owner_object = stub::Component_get_gameObject(f, Owner(self));
  const Array<gref<Object>> found(stub::GameObject_GetComponentsInChildren(
      f, owner_object, SlotClass(f, kClassCarryIndicator)));
  const uint32_t effect = found && found->length() > 0 ? found->at(0).address : 0u;
  if (!Present(f, effect)) return effect;
  uint32_t holder =
      stub::GameObject_GetComponent(f, owner_object, SlotClass(f, kClassStrategyHolder));
  if (!Present(f, holder)) {
    holder = stub::GameObject_GetComponent(f, owner_object, SlotClass(f, kClassStrategyHolderB));
  }
  stub::Transform_set_parent(f, stub::Component_get_transform(f, effect),
                             stub::Component_get_transform(f, holder));
  stub::CarryIndicator_Deactivate(f, effect);
  return effect;
}

void Stop(Frame& f, uint32_t effect) {
  if (Present(f, effect)) stub::CarryIndicator_Deactivate(f, effect);
}

void TakeBonus(Frame& f, gref<PlayerCharacterStrategy> self, uint32_t object, bool show_mesh,
               bool notify) {
  PlaySound(f, self, kStrategyBonusSound);
  const gref<TrackerA> value(
      stub::GameObject_GetComponent(f, object, SlotClass(f, kClassStrategyBonusValue)));
  if (Present(f, value.address)) stub::PlayerCharacter_SetAction(f, self->owner, value->Index);
  stub::Object_Destroy(f, object);
  if (show_mesh) {
    stub::PlayerCharacter_MeshVisible(f, self->owner, SlotString(f, kPcStateMeshName), true);
  }
  CountEvent(f, self, kStrategyBonusEvent, 1);
  CountEvent(f, self, kStrategyBonusEventB, 1);
  if (notify) stub::PlayerCharacter_SwitchOnNamedMesh(f, self->owner);
}

void TakeItemObject(Frame& f, uint32_t object) {
  stub::Object_Destroy(f, object);
  fn::CentralManager_AdvanceCounterA(f, Manager(f));  // an item taken
}

int32_t CarriedItems(Frame& f, uint32_t effect) {
  return Present(f, effect) ? gref<CarryIndicator>(effect)->Count.get() : 0;
}

void TakeSingleItem(Frame& f, gref<PlayerCharacterStrategy> self, uint32_t object,
                    uint32_t effect) {
  if (Present(f, effect) && gref<CarryIndicator>(effect)->Count.get() == 1) {
    PlaySound(f, self, kStrategyFullSound);
    return;
  }
  PlaySound(f, self, kStrategyItemSound);
  TakeItemObject(f, object);
  if (Present(f, effect)) stub::CarryIndicator_Activate(f, effect);
}

void Restart(Frame& f, gref<PlayerCharacterStrategy> self, float restart_value) {
  const gref<PlayerCharacter> owner = self->owner;
  owner->pendingAction = kPcNoAction;
  stub::Input_ResetInputAxes(f);  // the character's clear hook
  stub::PlayerCharacter_SetEffectComponentValue(f, owner, restart_value);
  stub::PlayerCharacter_MeshVisible(f, owner, SlotString(f, kPcStateMeshName), false);
}

void ScheduleRespawn(Frame& f, gref<PlayerCharacterStrategy> self, float delay) {
  const DelegateRef respawn = managed::NewDelegate(SlotClass(f, kClassCallback), Owner(self),
                                                   SlotWord(f, kPcRespawnStepMethod));
  fn::PlayerCharacterStrategy_RunLater(f, self, respawn, delay, true);
}

void ResetRoundTimer(Frame& f) {
  const int32_t full = static_cast<int32_t>(fn::CentralManager_GetTimeLimit(f, Manager(f)));
  fn::CentralManager_SetTimeRemaining(f, Manager(f), static_cast<float>(full));
}

void AddPoints(Frame& f, gref<PlayerCharacterStrategy> self, int32_t points) {
  fn::CentralManager_AddPoints(f, Manager(f), points, self->owner->playerIndex);
}

void CountEvent(Frame& f, gref<PlayerCharacterStrategy> self, int32_t kind, int32_t amount) {
  fn::CentralManager_AddPlayerCounter(f, Manager(f), self->owner->playerIndex, kind, amount);
}

// The flag is read, then set before or after the points as the class does it. A landing off the
// board's rows (a rider a carrier took past the last row, and its hops from there) gives a row
// with no flag: it is no row of the board and pays nothing, where indexing the flags with it
// would raise on every such landing.
void ScoreRow(Frame& f, gref<PlayerCharacterStrategy> self, bool points_first) {
  const gref<PlayerCharacter> owner = self->owner;
  const Array<bool> flags = owner->ruleFlags;
  const uint32_t row = static_cast<uint32_t>(owner->boardRow.get());
  if (row >= flags->length()) return;
  if (flags->at(row)) return;
  if (points_first) {
    AddPoints(f, self, kStrategyRowPoints);
    flags->set(row, true);
  } else {
    flags->set(row, true);
    AddPoints(f, self, kStrategyRowPoints);
  }
}

}  // namespace strategy
