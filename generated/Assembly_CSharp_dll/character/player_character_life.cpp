// PlayerCharacter's life: the death entry points and the death itself, the respawn sequence, the
// resets and re-enables, the scheduled actions and the animated death, the final death and the
// reports to the central manager about activation and hand-over.
#include <cmath>

#include "character/body_effect.h"
#include "triggers/goal_bay.h"
#include "looks/material_colour_pulse.h"
#include "looks/mesh_swapper.h"
#include "character/player_character.h"
#include "character/player_character_ops.h"
#include "carriers/rotation_follower.h"
#include "utility/timed_component.h"

using namespace pc;

namespace {

// The engine log line "<text><game time><cause>" with the character as its context.
void LogDeath(Frame& f, gref<PlayerCharacter> self, uint32_t cause_slot) {
  // The string call joins three objects, so the time has to be boxed before it can be passed.
  const StringRef line = stub::String_ConcatObjects3(
      f, SlotString(f, kPcDeathText).address, managed::BoxSingle(stub::Time_get_time(f)),
      SlotString(f, cause_slot).address);
  stub::Debug_LogWithContext(f, line.address, self.address);
}

// The follower may be missing, so it is tested first. StopState, InstantRespawn and ResetPosition
// rely on this to let go of the flag in whatever state the character is.
void ClearCarriedFlag(Frame& f, gref<PlayerCharacter> self) {
  const gref<RotationFollower> follower(self->flagComponent.get().address);
  if (Present(f, follower.address)) follower->Displaced = false;
}

// The body effect of an animation object: two values, the body clip's length and one call.
void SetUpBodyEffect(Frame& f, gref<PlayerCharacter> self, uint32_t first_value_slot) {
  const uint32_t body = self->bodyAnimation.get().address;
  const gref<BodyEffect> effect(ComponentOn(f, GameObjectOf(f, body), kClassBodyEffect));
  // The effect is optional: without it the callers still place, turn and play the body animation.
  if (!Present(f, effect.address)) return;
  // The caller passes the first of three slots in a row: the first goes to valueA, the second to
  // valueB and the third to the closing call. A new set of values has to keep that order.
  effect->valueA = SlotFloat(f, first_value_slot + 0);
  effect->clipLength = stub::AnimationState_get_length(f, ClipState(f, body, kPcBodyClip));
  effect->valueB = SlotFloat(f, first_value_slot + 1);
  stub::BodyEffect_SetAmount(f, effect, SlotFloat(f, first_value_slot + 2));
}

// The body animation's parent turned like the model, then by an offset.
void TurnBodyParent(Frame& f, uint32_t parent, gref<PlayerInputController> controller,
                    uint32_t offset_slot) {
  const uint32_t model_transform = ObjectTransform(f, controller->model.get().address);
  // The rotation is overwritten first and the offset added after it; in the other order the offset
  // would be lost. The model's local rotation is used as the parent's world rotation.
  stub::Transform_set_rotation(f, parent, stub::Transform_get_localRotation(f, model_transform));
  stub::Transform_Rotate(f, parent, SlotVector(f, offset_slot));
}

// The search includes the object itself but leaves out inactive children, so their renderers keep
// the state they had.
void SetRenderers(Frame& f, uint32_t game_object, bool on) {
  const Array<gref<Object>> renderers(
      stub::GameObject_GetComponentsInChildren(f, game_object, SlotClass(f, kClassRenderer)));
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    stub::Renderer_set_enabled(f, renderers->at(i).address, on);
  }
}

// The model shown again through the character's own controller: the controller enabled, the
// model's renderers on, the hop visual reset (the reset clip, or the mesh swapper's part 0).
void ShowModel(Frame& f, gref<PlayerCharacter> self) {
  const gref<PlayerInputController> c = OwnController(f, self);
  if (!c) managed::ThrowNullReference();
  stub::Behaviour_set_enabled(f, c.address, true);
  SetRenderers(f, c->model.get().address, true);
  if (Present(f, c->hopAnimation.get().address)) {
    stub::Animation_Play(f, c->hopAnimation.get().address, SlotString(f, kPcResetClip));
    // A character with a hop animation is done here. One without it goes on to the mesh swapper,
    // which its model must then carry, as the result is used without a test.
    return;
  }
  const gref<MeshSwapper> swapper(ComponentOn(f, c->model.get().address, kClassMeshSwapper));
  stub::Behaviour_set_enabled(f, swapper.address, true);
  fn::MeshSwapper_MeshSwapReset(f, swapper);
}

// The body clip's speed reset to `speed` while its object is shown; the object is hidden after.
void ResetBodySpeed(Frame& f, gref<PlayerCharacter> self, float speed) {
  const uint32_t body = self->bodyAnimation.get().address;
  if (!Present(f, body)) return;
  // The speed and fadeValue change just while the object is active; if it is already hidden, both
  // keep their old values.
  if (stub::GameObject_get_activeSelf(f, GameObjectOf(f, body))) {
    self->fadeValue = speed;
    stub::AnimationState_set_speed(f, ClipState(f, body, kPcBodyClip), self->fadeValue);
  }
  stub::GameObject_SetActive(f, GameObjectOf(f, body), false);
}

// The reset components of the character's game object and its children.
Array<gref<Object>> ResetComponents(Frame& f, gref<PlayerCharacter> self) {
  return Array<gref<Object>>(stub::GameObject_GetComponentsInChildren(
      f, GameObjectOf(f, self.address), SlotClass(f, kClassPcResetComponent)));
}
// Unity removes the components at the end of the frame, and the array does not shrink meanwhile,
// so walking it by index skips nothing. The game objects that held them stay.
void DestroyAll(Frame& f, Array<gref<Object>> parts) {
  for (int32_t i = 0; i < static_cast<int32_t>(parts->length()); ++i) {
    stub::Object_Destroy(f, parts->at(static_cast<uint32_t>(i)).address);
  }
}

// The first steps of both full resets: the character's timers halt, its controller gets its
// start-up directions and hop rate back, and it is in play without a contact.
void HaltAndRestoreController(Frame& f, gref<PlayerCharacter> self) {
  // CancelInvoke reaches calls that this behaviour invoked itself. Actions started through
  // ScheduleAction live in timer components of their own and are not stopped by it.
  stub::MonoBehaviour_CancelInvoke(f, self.address);  // the character's timers halt
  const gref<PlayerInputController> controller = self->inputController;
  stub::PlayerInputController_InitDirectionMasks(f, controller);
  stub::PlayerInputController_SetHopTiming(f, controller, self->hopTiming);
  // dying is not touched here, so a character that was dying before a full reset still is after
  // these steps.
  self->outOfPlay = false;
  self->hasContact = false;
}

}  // namespace

// --- Death entry points ---

void PlayerCharacter_Hit(Frame& f, gref<PlayerCharacter> self, gref<Object>) {
  const gref<PlayerInputController> controller = self->inputController;
  // BeginSpotlight turns this switch on and EndSpotlight turns it off; in between, a hit stops the
  // controller and costs no life.
  if (stub::CentralManager_GetSwitchA(f, Manager(f)) && Present(f, controller.address)) {
    controller->blocked = true;
    return;
  }
  // The test makes several hits in a row count as one death, since BeginDeath sets dying as its
  // first step.
  if (!self->dying) fn::PlayerCharacter_BeginDeath(f, self);
}

void PlayerCharacter_DieByFirstCause(Frame& f, gref<PlayerCharacter> self) {
  // The log line is written before the test, so it also appears for a character that is already
  // dying.
  LogDeath(f, self, kPcFirstCauseText);
  if (!self->dying) fn::PlayerCharacter_BeginDeath(f, self);
}

void PlayerCharacter_DieBySecondCause(Frame& f, gref<PlayerCharacter> self) {
  LogDeath(f, self, kPcSecondCauseText);
  // Leaving here keeps the death sound from playing again for a character that is already dying.
  if (self->dying) return;
  PlaySoundAt(f, kPcDeathSound, PositionOf(f, self.address));
  fn::PlayerCharacter_BeginDeath(f, self);
}

// --- The death and its outcome ---

void PlayerCharacter_BeginDeath(Frame& f, gref<PlayerCharacter> self) {
  // This has to come first: the calls below reach the manager and the strategy, and a hit reported
  // meanwhile must not start a second death.
  self->dying = true;
  self->hasContact = false;
  // CollectContact tests this flag, so a contact whose delay is still running can no longer win a
  // bay.
  self->outOfPlay = true;
  // The death is counted before the outcome is known, so it counts also when the manager's flag
  // says that no life is lost.
  fn::CentralManager_AddPlayerCounter(f, Manager(f), self->playerIndex, kPcDeathStatistic, 1);
  stub::PlayerCharacter_SwitchOffNamedMesh(f, self);  // the death stop
  fn::PlayerCharacter_StopState(f, self);
  if (!self->strategy) {
    // A character without a strategy (its Start did not run, or returned early) still has its
    // death resolved, and schedules the respawn step that a strategy schedules after a death, so
    // that it is not left dying for good.
    fn::PlayerCharacter_ResolveDeath(f, self);
    fn::PlayerCharacter_OnRespawn(f, self);
    return;
  }
  // The strategy runs before ResolveDeath takes a life, so it sees the manager's count as it was
  // at the moment of death.
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleDeath);
  fn::PlayerCharacter_ResolveDeath(f, self);
}

// Every outcome leaves the character placed at its respawn point and dying. Lives are compared
// with 0 for equality: a count below 0 is taken as lives left.
void PlayerCharacter_ResolveDeath(Frame& f, gref<PlayerCharacter> self) {
  fn::PlayerCharacter_PlaceAt(f, self, self->respawnPoint);
  stub::PlayerCharacter_SetControllerHopTiming(f, self, self->hopTiming);
  // With this flag set the method ends before lives are read, so the character cannot run out of
  // them.
  if (fn::CentralManager_HasFlag(f, Manager(f), kPcNoLifeLossFlag)) {
    self->dying = true;
    return;
  }
  const uint32_t lives = stub::CentralManager_GetLives(f, Manager(f), self->playerIndex);
  // Zero is tested before a life is taken, so the last life can still be played. From a count of
  // 3, three deaths lead to 2, 1 and 0, and the fourth ends in AfterDeath.
  if (lives == 0 && fn::CentralManager_GetMode(f, Manager(f)) != kPcSharedLivesMode) {
    self->dying = true;
    fn::PlayerCharacter_AfterDeath(f, self);
    return;
  }
  self->dying = true;
  // In the mode with shared lives the manager's count is neither taken as the end nor lowered,
  // because the strategy keeps the lives there.
  if (fn::CentralManager_GetMode(f, Manager(f)) != kPcSharedLivesMode) {
    stub::CentralManager_AddLives(f, Manager(f), self->playerIndex, -1);
  }
}

void PlayerCharacter_AfterDeath(Frame& f, gref<PlayerCharacter> self) {
  stub::MonoBehaviour_StopAllCoroutines(f, self.address);  // the character halts
  // The same report is made when a goal is reached in CollectContact, so the manager hears of both
  // endings through one call.
  stub::CentralManager_PlayerFinished(f, Manager(f), self->playerIndex);  // the player is out
}

// --- Respawn ---

void PlayerCharacter_StopState(Frame& f, gref<PlayerCharacter> self) {
  // Just the contact mark is cleared; currentContact, dying and outOfPlay keep their values, so
  // callers have to set those themselves.
  self->hasContact = false;
  ClearCarriedFlag(f, self);
  const gref<PlayerInputController> controller = self->inputController;
  if (Present(f, controller.address)) stub::PlayerInputController_ResetHopState(f, controller);
}

void PlayerCharacter_OnRespawn(Frame& f, gref<PlayerCharacter> self) {
  fn::PlayerCharacter_StopState(f, self);
  // The next step is put on a timer, so the character stays dying for that delay after its state
  // has been stopped.
  fn::PlayerCharacter_ScheduleAction(f, self, Action(f, self, kPcRespawnStepMethod),
                                     SlotFloat(f, kPcRespawnStepDelay), true);
}

void PlayerCharacter_RespawnPlayer(Frame& f, gref<PlayerCharacter> self) {
  PlaySoundAt(f, kPcRespawnSound, PositionOf(f, self.address));
  fn::PlayerCharacter_PlaceAt(f, self, self->respawnPoint);
  // The delay is replaced as parts are found: the default, then the effect's value, then the time
  // of the alternative or body clip. The last one found decides when the follow-up runs.
  float delay = SlotFloat(f, kPcDefaultRespawnDelay);

  const uint32_t effect_b = self->effectObjectB.get().address;
  if (Present(f, effect_b)) {
    delay = SlotFloat(f, kPcEffectRespawnDelay);
    // A copy that is not a game object (or has no settings) gets no settings; the respawn goes
    // on, so that its follow-up is still scheduled.
    const uint32_t copy = managed::AsInstance(
        stub::Object_InstantiateAt(f, effect_b, PositionOf(f, self.address), Identity()),
        SlotClass(f, kClassGameObject));
    if (copy) {
      const gref<EffectSettings> settings(ComponentOn(f, copy, kClassEffectSettings));
      // A copy of an inactive object is inactive too in Unity, so it has to be switched on before
      // it can be seen.
      stub::GameObject_SetActive(f, copy, true);
      if (settings) settings->value = SlotFloat(f, kPcRespawnEffectSetting);
    }
  }

  const uint32_t alt = self->altAnimation.get().address;
  const uint32_t body = self->bodyAnimation.get().address;
  const gref<PlayerInputController> controller = self->inputController;
  // The alternative animation wins when both are present; the body animation is then not touched
  // in this method.
  if (Present(f, alt)) {
    stub::GameObject_SetActive(f, GameObjectOf(f, alt), true);
    const uint32_t parent = ParentOf(f, alt);
    stub::Transform_set_position(f, parent, PositionOf(f, self.address));
    stub::Transform_set_rotation(f, parent, stub::Transform_get_localRotation(
                                                f, ObjectTransform(f, controller->model.get().address)));
    stub::AnimationState_set_speed(f, ClipState(f, alt, kPcAltClip), SlotFloat(f, kPcAltClipSpeed));
    stub::Animation_Play(f, alt, SlotString(f, kPcAltClip));
    // Unity's clip length does not take the playing speed into account, so a change to the clip's
    // speed slot does not change this delay.
    delay = stub::AnimationState_get_length(f, ClipState(f, alt, kPcAltClip));
  } else if (Present(f, body)) {
    stub::GameObject_SetActive(f, GameObjectOf(f, body), true);
    SetUpBodyEffect(f, self, kPcRespawnBodyEffectValues);
    const uint32_t parent = ParentOf(f, body);
    stub::Transform_set_position(f, parent, PositionOf(f, self.address));
    TurnBodyParent(f, parent, controller, kPcRespawnBodyTurn);
    const float length = stub::AnimationState_get_length(f, ClipState(f, body, kPcBodyClip));
    // The clip is set to its end because it is meant to run backwards: with a negative speed it
    // would have nothing left to play from time 0.
    stub::AnimationState_set_time(f, ClipState(f, body, kPcBodyClip), length);
    stub::Animation_Play(f, body, SlotString(f, kPcBodyClip));
    self->fadeValue = SlotFloat(f, kPcReverseSpeed);
    stub::AnimationState_set_speed(f, ClipState(f, body, kPcBodyClip), self->fadeValue);
    // The absolute value keeps the delay positive for a backwards clip. A clip of 1.5 seconds at
    // speed -2 takes 1.5 / 2 = 0.75 seconds.
    delay = script::ToSingle(script::Widen(length) / std::fabs(script::Widen(self->fadeValue)));
  }

  fn::PlayerCharacter_ScheduleAction(f, self, Action(f, self, kPcPostRespawnMethod), delay, true);
  // The scale is set outright, which drops whatever steps GrowScale has added.
  stub::Transform_set_localScale(f, TransformOf(f, self.address),
                                 SlotVector(f, kPcRestoreScale));
}

// As long as dying is set, Hit and the two cause methods start no new death, so this call is what
// makes the character mortal again.
void PlayerCharacter_ClearDying(Frame&, gref<PlayerCharacter> self) { self->dying = false; }

// --- Reset and re-enable ---

void PlayerCharacter_InstantRespawn(Frame& f, gref<PlayerCharacter> self) {
  // The same steps as StopState except that hasContact is left as it is. outOfPlay is not changed
  // in this method either; ReEnable resets both.
  ClearCarriedFlag(f, self);
  const gref<PlayerInputController> controller = self->inputController;
  if (Present(f, controller.address)) stub::PlayerInputController_ResetHopState(f, controller);
  self->dying = false;
  ResetBodySpeed(f, self, SlotFloat(f, kPcInstantBodySpeed));
  ShowModel(f, self);
  stub::Transform_set_localScale(f, TransformOf(f, self.address),
                                 SlotVector(f, kPcRestoreScale));
  fn::PlayerCharacter_PlaceAt(f, self, self->respawnPoint);
}

void PlayerCharacter_ReEnable(Frame& f, gref<PlayerCharacter> self) {
  const int32_t mode = fn::CentralManager_GetMode(f, Manager(f));
  const Array<int32_t> values = self->modeValues;
  if (!values) managed::ThrowNullReference();
  // The table has 5 values, so the scene table index has to be between 0 and 4. The first table
  // mode does not ask for it and reads entry 0.
  const int32_t index =
      mode == kPcFirstTableMode ? 0 : stub::CentralManager_GetSceneTableIndex(f, Manager(f));
  // This is the character's own count, which EndSpotlight lowers. ResolveDeath goes by the
  // manager's count instead, so refilling one does not refill the other.
  self->livesLeft = values->at(static_cast<uint32_t>(index));
  self->outOfPlay = false;
  self->dying = false;
  self->hasContact = false;
  ResetBodySpeed(f, self, SlotFloat(f, kPcReEnableBodySpeed));
  if (Present(f, self->altAnimation.get().address)) {
    stub::GameObject_SetActive(f, GameObjectOf(f, self->altAnimation.get().address), false);
  }
  // The model comes back after both animation objects are hidden, so they are not shown together.
  // The character is not moved by this method.
  ShowModel(f, self);
}

void PlayerCharacter_ResetPosition(Frame& f, gref<PlayerCharacter> self) {
  const gref<PlayerInputController> c = OwnController(f, self);
  if (!c) managed::ThrowNullReference();
  stub::Behaviour_set_enabled(f, c.address, true);
  if (Present(f, c->hopAnimation.get().address)) {
    stub::Animation_Play(f, c->hopAnimation.get().address, SlotString(f, kPcResetClip));
  }
  ClearCarriedFlag(f, self);
  const gref<PlayerInputController> controller = self->inputController;
  if (Present(f, controller.address)) stub::PlayerInputController_ResetHopState(f, controller);
  // This is the reset point, not the respawn point that the death and the respawns use.
  fn::PlayerCharacter_PlaceAt(f, self, self->resetPoint);
  // Cleared as the last step, so a character that was dying cannot start another death before it
  // has been moved.
  self->dying = false;
}

void PlayerCharacter_RespawnAnim(Frame& f, gref<PlayerCharacter> self) {
  const gref<PlayerInputController> c = OwnController(f, self);
  const uint32_t body = self->bodyAnimation.get().address;
  if (Present(f, body)) {
    const uint32_t parent = ParentOf(f, body);
    if (!c) managed::ThrowNullReference();
    // The parent is turned before the body object is shown, so the body appears already facing the
    // way the model did.
    TurnBodyParent(f, parent, c, kPcRespawnAnimTurn);
    stub::GameObject_SetActive(f, GameObjectOf(f, body), true);
  }
  if (!c) managed::ThrowNullReference();
  stub::Behaviour_set_enabled(f, c.address, false);
  // The model disappears while its game object stays active, so its rotation can still be read and
  // ShowModel can bring it back by enabling the same renderers and the controller.
  SetRenderers(f, c->model.get().address, false);
  stub::PlayerCharacter_PlayBodyClip(f, self);  // the reset follow-up
}

void PlayerCharacter_Deactivate(Frame& f, gref<PlayerCharacter> self) {
  // This switches off the whole character object, which is the state that ResetAndRewind tests for
  // before it calls the strategy.
  stub::GameObject_SetActive(f, GameObjectOf(f, self.address), false);
}

void PlayerCharacter_ResetAndHide(Frame& f, gref<PlayerCharacter> self) {
  HaltAndRestoreController(f, self);
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleFinish);
  // The components are collected before StopState and destroyed after it, so the ones removed are
  // those that existed when the reset began.
  const Array<gref<Object>> parts = ResetComponents(f, self);
  fn::PlayerCharacter_StopState(f, self);
  DestroyAll(f, parts);
  stub::PlayerCharacter_RespawnAnim(f, self);  // the finishing reset
  // This has to follow RespawnAnim, which shows the body object and starts its clip. In the other
  // order the body would stay visible; as it is, the model and both animation objects end up
  // hidden.
  fn::PlayerCharacter_HideAnimationObjects(f, self);
}

void PlayerCharacter_ResetAndRewind(Frame& f, gref<PlayerCharacter> self) {
  DestroyAll(f, ResetComponents(f, self));
  HaltAndRestoreController(f, self);
  const uint32_t own_object = GameObjectOf(f, self.address);
  // The strategy is told of the restart just for an active character; a deactivated one has its
  // controller and animations reset without it.
  if (stub::GameObject_get_activeSelf(f, own_object)) {
    script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleRestart);
  }
  const uint32_t body = self->bodyAnimation.get().address;
  if (Present(f, body)) {
    // The object is switched on for the time it takes to set the clip's speed and position, then
    // hidden again, so the next showing starts from the rewound state.
    stub::GameObject_SetActive(f, GameObjectOf(f, body), true);
    self->fadeValue = SlotFloat(f, kPcRewindSpeed);
    stub::AnimationState_set_speed(f, ClipState(f, body, kPcBodyClip), self->fadeValue);
    stub::AnimationState_set_time(f, ClipState(f, body, kPcBodyClip), SlotFloat(f, kPcRewindTime));
    stub::GameObject_SetActive(f, GameObjectOf(f, body), false);
  }
  if (Present(f, self->altAnimation.get().address)) {
    stub::GameObject_SetActive(f, GameObjectOf(f, self->altAnimation.get().address), false);
  }
  // The state is read again instead of kept from above, so it reflects what the strategy's restart
  // may have done to the object. The clip is prepared while the body object is hidden.
  if (stub::GameObject_get_activeSelf(f, own_object)) {
    fn::PlayerCharacter_StopState(f, self);
    stub::PlayerCharacter_PlayBodyClip(f, self);  // the reset follow-up
  }
}

// The player look removed here is the colour pulse the central manager adds as the player's
// highlight; the model's colours are then rebuilt by the manager.
void PlayerCharacter_ResetModel(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t look = ComponentBeside(f, self.address, kClassMaterialColourPulse);
  if (Present(f, look)) stub::Object_Destroy(f, look);
  const int32_t stage = fn::CentralManager_GetSceneIndex(f, Manager(f));
  // Stages 5 and 6 have the player's colour applied; the others have the stored colours restored.
  if (stage == 6 || stage == 5) {
    stub::CentralManager_ApplyPlayerColour(f, Manager(f), self->playerIndex);
  } else {
    stub::CentralManager_RestorePlayerColours(f, Manager(f), self->playerIndex);
  }
}

void PlayerCharacter_PlayBodyClip(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t body = self->bodyAnimation.get().address;
  if (!Present(f, body)) return;
  const uint32_t state = ClipState(f, body, kPcBodyClip);
  const float factor = stub::CentralManager_GetTimeFactor(f, Manager(f));
  // The product goes to the clip while fadeValue keeps the unscaled speed, so repeated calls do
  // not multiply the factor up. A fadeValue of -1 with a time factor of 0.5 plays at -0.5.
  stub::AnimationState_set_speed(
      f, state, script::ToSingle(script::Widen(self->fadeValue) * script::Widen(factor)));
  stub::Animation_Play(f, body, SlotString(f, kPcBodyClip));
}

void PlayerCharacter_HideAnimationObjects(Frame& f, gref<PlayerCharacter> self) {
  for (const uint32_t animation : {self->bodyAnimation.get().address,
                                   self->altAnimation.get().address}) {
    // The two are tested separately, so a character with one animation or none can be passed too.
    if (Present(f, animation)) stub::GameObject_SetActive(f, GameObjectOf(f, animation), false);
  }
}

void PlayerCharacter_GrowScale(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t t = TransformOf(f, self.address);
  const Vector3 scale = stub::Transform_get_localScale(f, t);
  const Vector3 step = SlotVector(f, kPcScaleStep);
  // One step is added per call, so calls add up: a scale of 1 with a step of 0.25 gives 1.25 and
  // then 1.5. RespawnPlayer and InstantRespawn set the scale back.
  stub::Transform_set_localScale(
      f, t, Vector3{script::ToSingle(script::Widen(scale.x) + script::Widen(step.x)),
                    script::ToSingle(script::Widen(scale.y) + script::Widen(step.y)),
                    script::ToSingle(script::Widen(scale.z) + script::Widen(step.z))});
}

// --- Scheduled actions and the animated death ---

void PlayerCharacter_ScheduleAction(Frame& f, gref<PlayerCharacter> self, DelegateRef action,
                                    float delay, bool flag) {
  // A new timer component is added per call, so several actions can wait side by side and
  // scheduling one does not replace or cancel another.
  const uint32_t timer = stub::GameObject_AddComponent(f, GameObjectOf(f, self.address),
                                                       SlotClass(f, kClassTimedComponent));
  stub::TimedComponent_SetUp(f, timer, action, delay, flag);
}

void PlayerCharacter_ScheduleScaledAction(Frame& f, gref<PlayerCharacter> self, DelegateRef action,
                                          DelegateRef tick_action, float delay, bool flag) {
  const uint32_t timer = stub::GameObject_AddComponent(f, GameObjectOf(f, self.address),
                                                       SlotClass(f, kClassTimedComponent));
  // Works like ScheduleAction, with a second delegate handed to the timer along with the closing
  // one.
  stub::TimedComponent_SetUpWithTick(f, timer, action, tick_action, delay, flag);
}

void PlayerCharacter_PlayDeathSequence(Frame& f, gref<PlayerCharacter> self) {
  self->dying = true;
  const gref<PlayerInputController> c = OwnController(f, self);
  if (!c) managed::ThrowNullReference();
  // Input stops before the model is hidden, so the player cannot steer a character that is no
  // longer seen. ShowModel and ResetPosition enable the controller again.
  stub::Behaviour_set_enabled(f, c.address, false);
  const uint32_t model = c->model.get().address;
  const Array<gref<Object>> renderers(
      stub::GameObject_GetComponentsInChildren(f, model, SlotClass(f, kClassRenderer)));
  const uint32_t swapper = ComponentOn(f, model, kClassMeshSwapper);
  // The swapper is optional here. ShowModel enables it again for characters without a hop
  // animation.
  if (Present(f, swapper)) stub::Behaviour_set_enabled(f, swapper, false);
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    stub::Renderer_set_enabled(f, renderers->at(i).address, false);
  }
  // As in RespawnPlayer, later parts replace this value: the body clip's length if there is a
  // body, then the effect's own delay if there is an effect, even when the clip is longer.
  float delay = SlotFloat(f, kPcDefaultDeathDelay);

  const uint32_t body = self->bodyAnimation.get().address;
  if (Present(f, body)) {
    const uint32_t parent = ParentOf(f, body);
    if (!parent) managed::ThrowNullReference();
    stub::GameObject_SetActive(f, GameObjectOf(f, parent), true);
    SetUpBodyEffect(f, self, kPcDeathBodyEffectValues);
    stub::Transform_set_position(f, parent, PositionOf(f, self.address));
    stub::GameObject_SetActive(f, GameObjectOf(f, parent), true);
    TurnBodyParent(f, parent, c, kPcDeathTurn);
    // The speed goes into fadeValue as well, because PlayBodyClip later works from that field;
    // RespawnPlayer overwrites it with its reverse speed.
    self->fadeValue = SlotFloat(f, kPcDeathBodySpeed);
    stub::AnimationState_set_speed(f, ClipState(f, body, kPcBodyClip), self->fadeValue);
    stub::AnimationState_set_time(f, ClipState(f, body, kPcBodyClip),
                                  SlotFloat(f, kPcDeathClipStart));
    stub::Animation_Play(f, body, SlotString(f, kPcBodyClip));
    delay = stub::AnimationState_get_length(f, ClipState(f, body, kPcBodyClip));
  }

  const uint32_t effect_a = self->effectObjectA.get().address;
  if (Present(f, effect_a)) {
    const uint32_t copy = CopyAt(f, effect_a, PositionOf(f, self.address));
    SetEffectSetting(f, copy, SlotFloat(f, kPcDeathEffectSetting));
    delay = SlotFloat(f, kPcDeathEffectDelay);
  }
  // This is reached with or without a body or an effect, so the follow-up is scheduled for a
  // character that has neither, after the default delay.
  fn::PlayerCharacter_ScheduleAction(f, self, Action(f, self, kPcDeathFollowUpMethod), delay, true);
}

// --- Activation, hand-over and the manager's notice ---

void PlayerCharacter_Activate(Frame& f, gref<PlayerCharacter> self) {
  const float value = stub::CentralManager_GetPlayerFloatValue(f, Manager(f), self->playerIndex);
  // The player's own value is loaded as the remaining time before the collected objects are
  // counted.
  stub::CentralManager_SetTimeRemaining(f, Manager(f), value);
  const ListRef collected = self->collected;
  if (!collected) managed::ThrowNullReference();
  for (int32_t i = 0; i < stub::List_get_Count(f, collected); ++i) {
    const uint32_t item = stub::List_get_Item(f, collected, i);
    const gref<GoalBay> bay(ComponentOn(f, item, kClassGoalBay));
    // An object without a bay is not freed but still counts below, so the count follows the length
    // of the list. The list itself is not emptied here.
    if (Present(f, bay.address)) {
      stub::Debug_Log(f, SlotString(f, kPcActivationLogText).address);
      stub::GoalBay_Free(f, bay);
    }
    stub::CentralManager_CountCollected(f, Manager(f), self->playerIndex);
  }
}

void PlayerCharacter_HandOverSlot(Frame& f, gref<PlayerCharacter> self) {
  stub::CentralManager_SetTimedPlayer(f, Manager(f),
                                      stub::CentralManager_GetTimedPlayer(f, Manager(f)) + 1);
  // The index is read back after the step above, so the player switched on is the new one: from
  // timed player 1, player 2 is activated.
  stub::CentralManager_SetPlayerActive(f, Manager(f),
                                       stub::CentralManager_GetTimedPlayer(f, Manager(f)), true);
  // The own player is switched off last, after the next one has been made active.
  stub::CentralManager_SetPlayerActive(f, Manager(f), self->playerIndex, false);
}

void PlayerCharacter_NotifyManager(Frame& f, gref<PlayerCharacter> self) {
  // The flag suppresses the notice, so with it set this call does nothing.
  if (!fn::CentralManager_HasFlag(f, Manager(f), kPcNoticeFlag)) {
    stub::CentralManager_EndGame(f, Manager(f));
  }
}
