// PlayerCharacterStrategyA: bonuses, the timed rush of an item, the prop of a goal, and the death
// that puts the linked object back on the board.
#include "strategies/player_character_strategy_a.h"

#include "character/aura_index.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "sound/sound_manager.h"

namespace {
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyA> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
uint32_t Owner(gref<PlayerCharacterStrategyA> self) { return self->base.owner.get().address; }
gref<PlayerInputController> Controller(Frame& f, gref<PlayerCharacterStrategyA> self) {
  return gref<PlayerInputController>(
      stub::Component_GetComponent(f, Owner(self), SlotClass(f, kClassPlayerInputController)));
}
uint32_t Volume(Frame& f, gref<PlayerCharacterStrategyA> self) {
  return stub::GameObject_GetComponent(f, self->aura.get().address,
                                       SlotClass(f, kClassStrategyAVolume));
}
// The manager's change notice of this mode: its operation without effect (the notice asks the
// manager for nothing).
void NotifyChange(Frame& f) { fn::CentralManager_ConstantTrueA(f, Manager(f)); }
void SetSoundSetting(Frame& f, uint32_t level_slot) {
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f),
                              script::SlotInt(f, kStrategyASoundChannel),
                              SlotFloat(f, level_slot));
}
// A clone of a named resource as a game object (a failing cast raises).
uint32_t CloneNamed(Frame& f, uint32_t name_slot) {
  return managed::CastClass(
      stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, name_slot))),
      SlotClass(f, kClassGameObject));
}
DelegateRef OwnAction(Frame& f, gref<PlayerCharacterStrategyA> self, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                              SlotWord(f, method_slot));
}
// Row and finish: the turn state ended, the rush ended and the prop removed.
void EndEverything(Frame& f, gref<PlayerCharacterStrategyA> self) {
  stub::PlayerCharacter_ClearAction(f, self->base.owner);
  fn::PlayerCharacterStrategyA_EndRush(f, self);
  fn::PlayerCharacterStrategyA_RemoveProp(f, self);
}
}  // namespace

// The aura is the object of the character's aura component: the character's own object when it
// carries one, else the first of its children that does. (An aura on the character's own object
// takes the whole character into the renderer walk, body included; one on a child of its own
// keeps the walk to the aura's renderers.)
void PlayerCharacterStrategyA_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyA> self) {
  self->aura = gref<Object>(stub::Component_get_gameObject(
      f, stub::Component_GetComponentInChildren(f, Owner(self),
                                                SlotClass(f, kClassStrategyAAura))));
  const gref<AuraIndex> index(stub::GameObject_GetComponent(
      f, self->aura.get().address, SlotClass(f, kClassStrategyAAuraIndex)));
  if (strategy::Present(f, index.address)) index->playerIndex = self->base.owner->playerIndex.get();
  fn::PlayerCharacterStrategyA_SetAuraShown(f, self, false);
}

void PlayerCharacterStrategyA_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyA> self) {
  EndEverything(f, self);
  NotifyChange(f);
}

void PlayerCharacterStrategyA_HandleFinish(Frame& f, gref<PlayerCharacterStrategyA> self) {
  EndEverything(f, self);
}

// The linked object goes to a whole column in [-5, 5) (drawn first) at one of the two depths,
// keeping its height. A character that never showed a value pop-up has no linked object: the
// two numbers are drawn all the same and nothing is moved, and the death goes on (ending the
// rush and the prop, then the character's own outcome of the death) instead of failing there.
void PlayerCharacterStrategyA_HandleDeath(Frame& f, gref<PlayerCharacterStrategyA> self) {
  const gref<PlayerCharacter> owner = self->base.owner;
  stub::PlayerCharacter_ClearAction(f, owner);
  const float x = static_cast<float>(stub::Random_Range(f, kStrategyAColumns[0], kStrategyAColumns[1]));
  const uint32_t linked_object = owner->linkedObject.get().address;
  const bool linked_present = strategy::Present(f, linked_object);
  const uint32_t linked = linked_present ? stub::Component_get_transform(f, linked_object) : 0u;
  const float y = linked_present ? stub::Transform_get_position(f, linked).y.get() : 0.0f;
  const float z = stub::Random_Range(f, 0, kStrategyADepthChoices) == 0
                      ? SlotFloat(f, kStrategyADepths)
                      : SlotFloat(f, kStrategyADepths + 1);
  if (linked_present) stub::Transform_set_position(f, linked, Vector3{x, y, z});
  fn::PlayerCharacterStrategyA_EndRush(f, self);
  fn::PlayerCharacterStrategyA_RemoveProp(f, self);
}

// A bonus (either name) gives its value; an item starts the rush.
void PlayerCharacterStrategyA_HandleHandover(Frame& f, gref<PlayerCharacterStrategyA> self,
                                             gref<Object> object) {
  if (!strategy::Present(f, object.address)) return;
  if (strategy::Named(f, object.address, kStrategyBonusName) ||
      strategy::Named(f, object.address, kStrategySecondBonusName)) {
    strategy::TakeBonus(f, Base(self), object.address, false, false);
  }
  if (!strategy::Named(f, object.address, kStrategyItemName)) return;
  const gref<PlayerCharacter> owner = self->base.owner;
  strategy::CountEvent(f, Base(self), kStrategyGoalEvent, 1);
  strategy::PlaySound(f, Base(self), kStrategyItemSound);
  SetSoundSetting(f, kStrategyARushSound);
  fn::PlayerCharacterStrategyA_SetHopFactor(f, self, SlotFloat(f, kStrategyARushFactor));
  fn::PlayerCharacterStrategyA_SetAuraShown(f, self, true);
  // The rush reported: the manager's score lookup of the player, which changes nothing.
  fn::CentralManager_GetScore(f, Manager(f), owner->playerIndex);
  stub::Object_Destroy(f, object.address);
  stub::Input_ResetInputAxes(f);  // the character's clear hook
  fn::PlayerInputController_SetHopSound(f, Controller(f, self), kStrategyARushHopSound);
  const uint32_t marker = CloneNamed(f, kStrategyARushMarkerName);
  stub::Transform_set_position(f, stub::GameObject_get_transform(f, marker),
                               Vector3{SlotFloat(f, kStrategyARushMarkerPosition),
                                       SlotFloat(f, kStrategyARushMarkerPosition + 1),
                                       SlotFloat(f, kStrategyARushMarkerPosition + 2)});
  stub::DelayedCall_Start(f, gref<Object>(stub::Component_get_gameObject(f, Owner(self))),
                          OwnAction(f, self, kStrategyAEndRushMethod),
                          SlotFloat(f, kStrategyARushDuration), true);
}

// The character's goal method after the goal delay, then the prop.
void PlayerCharacterStrategyA_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyA> self,
                                                gref<Object>) {
  const DelegateRef goal = managed::NewDelegate(SlotClass(f, kClassCallback), Owner(self),
                                                SlotWord(f, kPcPostRespawnMethod));
  fn::PlayerCharacterStrategy_RunLater(f, Base(self), goal, SlotFloat(f, kStrategyAGoalDelay),
                                       false);
  fn::PlayerCharacterStrategyA_AddProp(f, self);
}

bool PlayerCharacterStrategyA_IsAuraOn(Frame& f, gref<PlayerCharacterStrategyA> self) {
  return stub::Collider_get_enabled(f, Volume(f, self));
}

void PlayerCharacterStrategyA_EndRush(Frame& f, gref<PlayerCharacterStrategyA> self) {
  const gref<PlayerInputController> controller = Controller(f, self);
  fn::PlayerInputController_SetHopSound(f, controller,
                                        controller->playerIndex.get() + kStrategyAHopSoundBase);
  fn::PlayerInputController_RefreshHopClipSpeed(f, controller);
  if (fn::PlayerCharacterStrategyA_IsAuraOn(f, self)) {
    NotifyChange(f);
    fn::PlayerCharacterStrategyA_SetHopFactor(f, self, SlotFloat(f, kStrategyANormalFactor));
  }
  SetSoundSetting(f, kStrategyANormalSound);
  fn::PlayerCharacterStrategyA_SetAuraShown(f, self, false);
}

void PlayerCharacterStrategyA_AddProp(Frame& f, gref<PlayerCharacterStrategyA> self) {
  if (!strategy::Present(f, self->prop.get().address)) {
    const uint32_t prop = CloneNamed(f, kStrategyAPropName);
    self->prop = gref<Object>(prop);
    const uint32_t at = stub::GameObject_get_transform(f, prop);
    stub::Transform_set_parent(f, at, stub::Component_get_transform(f, Owner(self)));
    stub::Transform_set_localPosition(f, at, stub::Vector3_get_zero(f));
  }
  fn::PlayerCharacterStrategyA_SetHopFactor(f, self, SlotFloat(f, kStrategyAPropFactor));
  fn::PlayerCharacterStrategy_RunLater(f, Base(self), OwnAction(f, self, kStrategyARemovePropMethod),
                                       SlotFloat(f, kStrategyAPropDuration), true);
}

void PlayerCharacterStrategyA_RemoveProp(Frame& f, gref<PlayerCharacterStrategyA> self) {
  if (!strategy::Present(f, self->prop.get().address)) return;
  stub::Object_Destroy(f, self->prop.get().address);
  fn::PlayerCharacterStrategyA_SetHopFactor(f, self, SlotFloat(f, kStrategyAPropEndFactor));
}

void PlayerCharacterStrategyA_SetHopFactor(Frame& f, gref<PlayerCharacterStrategyA> self,
                                           float factor) {
  fn::PlayerInputController_AdjustHopTiming(f, Controller(f, self), factor);
}

// Every child of the aura is made active whatever `shown` is; the renderers and the volume follow
// `shown`.
void PlayerCharacterStrategyA_SetAuraShown(Frame& f, gref<PlayerCharacterStrategyA> self,
                                           bool shown) {
  const uint32_t aura = self->aura.get().address;
  const uint32_t at = stub::GameObject_get_transform(f, aura);
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, at); ++i) {
    stub::GameObject_SetActive(
        f, stub::Component_get_gameObject(f, stub::Transform_GetChild(f, at, i)), true);
  }
  const auto renderers = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_GetComponentsInChildren(f, aura, SlotClass(f, kClassRenderer)));
  if (!renderers) managed::ThrowNullReference();
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    stub::Renderer_set_enabled(f, renderers->at(i).address, shown);
  }
  stub::Collider_set_enabled(f, Volume(f, self), shown);
}

void PlayerCharacterStrategyA_HandleRestart(Frame& f, gref<PlayerCharacterStrategyA> self) {
  strategy::Restart(f, Base(self), SlotFloat(f, kStrategyARestartValue));
}
