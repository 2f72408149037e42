// PlayerCharacter's actions, contacts, mesh parts, announcement effects, markers, value pop-up and
// spotlight.
#include "services/awards.h"
#include "effects/camera_rig.h"
#include "utility/delayed_call.h"
#include "effects/game_screen_effect7.h"
#include "triggers/goal_bay.h"
#include "rows/named_lookup_table.h"
#include "character/player_character.h"
#include "character/player_character_ops.h"
#include "character/popup_scaler.h"
#include "trackers/tracker_c.h"
#include "trackers/tracker_helper.h"

using namespace pc;

namespace {

// The table is asked for anew at the point of use, so nothing here keeps a reference that could
// outlive it.
gref<NamedLookupTable> Table(Frame& f) { return stub::NamedLookupTable_get_Instance(f); }

// An effect spawned at a fixed place, its settings given one value.
void SpawnEffect(Frame& f, uint32_t name_slot, uint32_t position_slot, uint32_t value_slot) {
  const uint32_t effect = stub::NamedLookupTable_SpawnAt(
      f, Table(f), SlotString(f, name_slot), SlotVector(f, position_slot), Identity());
  // The setting goes on the spawned copy, so other copies of the same named prefab keep their own
  // value.
  SetEffectSetting(f, effect, SlotFloat(f, value_slot));
}

// An action of the character run after a delay on a timer object of its own, which the engine
// destroys after its life time.
void RunOnTimer(Frame& f, gref<PlayerCharacter> self, uint32_t delay_slot, uint32_t life_slot) {
  const uint32_t timer = stub::GameObject_Create(f, SlotString(f, kPcTimerName));
  // The delayed call sits on the new object and not on the character. Its delay and the life time
  // below both count from this moment, so the life slot has to be longer than the delay slot, or
  // the timer is destroyed before its action runs.
  stub::DelayedCall_Start(f, timer, Action(f, self, kPcBroadcastMethod),
                          SlotFloat(f, delay_slot), true);
  stub::Object_DestroyAfter(f, timer, SlotFloat(f, life_slot));
}

// The value lives in a settings object that the rig points to; a rig without one raises a null
// reference before anything is written. The two spotlight methods use this to switch between the
// spotlight value and the rest value.
void SetRigSetting(gref<CameraRig> rig, float value) {
  const gref<CameraRigSettings> settings = rig->settings;
  if (!settings) managed::ThrowNullReference();
  settings->value = value;
}

// The component is looked up beside the main camera and may be missing, so callers test the result
// with Present before they touch its fields.
gref<GameScreenEffect7> ScreenEffect(Frame& f) {
  return gref<GameScreenEffect7>(
      ComponentBeside(f, stub::Camera_get_main(f), kClassGameScreenEffect7));
}

// The marker attachment: a copy of the named prefab at the character's local position, whose
// tracker the character's own helper drives, hung below the character. `between` runs at the
// step where the life marker moves the helper's second target.
template <typename F>
void AttachMarker(Frame& f, gref<PlayerCharacter> self, StringRef name, F&& between) {
  const uint32_t copy = stub::NamedLookupTable_SpawnAt(
      f, Table(f), name, stub::Transform_get_localPosition(f, TransformOf(f, self.address)),
      Identity());
  const gref<TrackerC> tracker(ComponentOn(f, copy, kClassTrackerC));
  const gref<TrackerHelper> helper(ComponentBeside(f, self.address, kClassTrackerHelper));
  if (!tracker) managed::ThrowNullReference();
  tracker->Helper = helper;
  stub::TrackerC_AttachHelper(f, tracker, helper);
  if (!helper) managed::ThrowNullReference();
  const Array<gref<Object>> targets = helper->Waypoints;
  if (!targets) managed::ThrowNullReference();
  // Waypoint 0 becomes the character's own transform. Waypoint 1 is left as it is here;
  // EndSpotlight moves it through the callback that follows, which relies on the helper and its
  // waypoint array having passed the null checks above.
  targets->set(0, gref<Object>(TransformOf(f, self.address)));
  between(helper);
  tracker->StartIndex = 0;
  // The helper sits beside the character, so hanging the tracker below the helper's transform
  // makes the marker move with the character.
  stub::Transform_set_parent(f, TransformOf(f, tracker.address), TransformOf(f, helper.address));
}

}  // namespace

// --- The pending action ---

void PlayerCharacter_UseAction(Frame& f, gref<PlayerCharacter> self) {
  // A negative number means nothing is armed, so the call ends before the award, the sound and the
  // clearing.
  if (self->pendingAction < 0) return;
  if (self->playerIndex == 0) {
    // Humans are the player count less the computer players: with 4 players of which 3 are
    // computers, 1 is left and the award is granted; with 2 computers, 2 are left and it is not.
    const int32_t humans = stub::CentralManager_GetPlayerCount(f, Manager(f)) -
                           stub::CentralManager_GetComputerPlayers(f, Manager(f));
    if (humans == 1) stub::Awards_Grant(f, kPcSoloAward);
  }
  PlaySoundAt(f, self->pendingAction + kPcActionSoundBase, PositionOf(f, self.address));
  const Array<DelegateRef> actions = self->actions;
  if (!actions) managed::ThrowNullReference();
  // The delegate has to be fetched while pendingAction still holds its index, as ClearAction at
  // the end sets it to -1. For pendingAction 2 the sound above is 8 + 2 = 10 and the delegate is
  // entry 2.
  const DelegateRef action = actions->at(static_cast<uint32_t>(self->pendingAction.get()));
  managed::InvokeDelegate(f, action);
  stub::PlayerCharacter_ClearAction(f, self);  // the action's finish
}

// Takes back what SetAction did: the indicator is destroyed, the number goes back to -1 and the
// state mesh is hidden. The indicator is tested first, so clearing with nothing armed is allowed.
void PlayerCharacter_ClearAction(Frame& f, gref<PlayerCharacter> self) {
  if (Present(f, self->spawnedEffect.get().address)) {
    stub::Object_Destroy(f, self->spawnedEffect.get().address);
  }
  self->pendingAction = kPcNoAction;
  stub::Input_ResetInputAxes(f);  // the clear hook
  stub::PlayerCharacter_SetEffectComponentValue(f, self, SlotFloat(f, kPcClearSetting));
  fn::PlayerCharacter_MeshVisible(f, self, SlotString(f, kPcStateMeshName), false);
}

// An armed action is used on a rival: while one is pending the character needs a target player
// (a computer player keeps or picks one), and once it is used or cleared it needs none.
bool PlayerCharacter_NeedsTarget(Frame&, gref<PlayerCharacter> self) {
  return self->pendingAction != kPcNoAction;
}

void PlayerCharacter_SetAction(Frame& f, gref<PlayerCharacter> self, int32_t kind) {
  // The field holds a single indicator, so the old one has to go before a new one is stored;
  // otherwise it would stay hanging below the character with nothing pointing to it.
  if (Present(f, self->spawnedEffect.get().address)) {
    stub::Object_Destroy(f, self->spawnedEffect.get().address);
  }
  // The unsigned cast turns a negative kind into a huge number, so one comparison rejects both
  // ends: -1 becomes 4294967295 and arms nothing.
  if (static_cast<uint32_t>(kind) <= 2u) {
    // Kinds 0, 1 and 2 arm the actions 0, 2 and 1.
    static constexpr int32_t kActionOfKind[3] = {0, 2, 1};
    // The action number and the kind differ: kind 1 arms action 2, which UseAction plays with
    // sound 10. The indicator's name and offset below are still chosen by the kind, so the three
    // tables must not be indexed alike.
    self->pendingAction = kActionOfKind[kind];
    self->spawnedEffect =
        gref<Object>(stub::NamedLookupTable_Spawn(f, Table(f), SlotString(f, kPcIndicatorNames + kind)));
    const uint32_t indicator = ObjectTransform(f, self->spawnedEffect.get().address);
    stub::Transform_set_parent(f, indicator, TransformOf(f, self.address));
    // The parent has to be set first, because the local position is measured from it and Unity's
    // parenting would otherwise rewrite it to keep the world position. Offsets take three slots
    // per kind, so kind 2 starts at slot 6 of its table.
    stub::Transform_set_localPosition(f, indicator, SlotVector(f, kPcIndicatorOffsets + 3 * kind));
  }
  // The armed action and the timed state show the same named mesh, so ClearAction or
  // SwitchOffNamedMesh hides it for both.
  fn::PlayerCharacter_MeshVisible(f, self, SlotString(f, kPcStateMeshName), true);
}

// --- The timed state and the mesh parts ---

void PlayerCharacter_SwitchOnNamedMesh(Frame& f, gref<PlayerCharacter> self) {
  stub::CentralManager_SetPlayerComponentFlag(f, Manager(f), self->playerIndex, true);
  // The end of the state is left to a timer component on the character, so this method returns at
  // once with the manager's flag set and the mesh shown.
  fn::PlayerCharacter_ScheduleAction(f, self, Action(f, self, kPcStateEndMethod),
                                     SlotFloat(f, kPcStateDelay), true);
  fn::PlayerCharacter_MeshVisible(f, self, SlotString(f, kPcStateMeshName), true);
  stub::PlayerCharacter_SetEffectComponentValue(f, self, SlotFloat(f, kPcSwitchOnSetting));
}

// BeginDeath calls this too, so it must also work when no timed state is running. It does not
// cancel an end that SwitchOnNamedMesh has already scheduled.
void PlayerCharacter_SwitchOffNamedMesh(Frame& f, gref<PlayerCharacter> self) {
  stub::CentralManager_SetPlayerComponentFlag(f, Manager(f), self->playerIndex, false);
  fn::PlayerCharacter_MeshVisible(f, self, SlotString(f, kPcStateMeshName), false);
}

namespace {
void SwitchNamedRenderers(Frame& f, gref<PlayerCharacter> self, uint32_t class_slot,
                          StringRef name, bool visible) {
  // Unity's search includes the character's own object and leaves out inactive children, so a
  // renderer on an inactive part keeps the state it had.
  const Array<gref<Object>> list(stub::GameObject_GetComponentsInChildren(
      f, GameObjectOf(f, self.address), SlotClass(f, class_slot)));
  for (int32_t i = 0; i < static_cast<int32_t>(list->length()); ++i) {
    const uint32_t renderer = list->at(static_cast<uint32_t>(i)).address;
    // A component's name in Unity is that of its game object. Parts that share the name are
    // switched together, and a name that matches nothing changes nothing.
    if (stub::String_op_Equality(f, stub::Object_get_name(f, renderer), name)) {
      stub::Renderer_set_enabled(f, renderer, visible);
    }
  }
}
}  // namespace

// This and AltMeshVisible differ just in the component class they search for, so a part has to be
// switched through the one that matches its renderer.
void PlayerCharacter_MeshVisible(Frame& f, gref<PlayerCharacter> self, StringRef name,
                                 bool visible) {
  SwitchNamedRenderers(f, self, kClassPcMeshRenderer, name, visible);
}

void PlayerCharacter_AltMeshVisible(Frame& f, gref<PlayerCharacter> self, StringRef name,
                                    bool visible) {
  SwitchNamedRenderers(f, self, kClassPcAltMeshRenderer, name, visible);
}

// --- Contacts ---

void PlayerCharacter_SetContact(Frame& f, gref<PlayerCharacter> self, gref<Object> contact) {
  self->hasContact = true;
  // The delayed action is bound to the character and is not handed the contact, so the contact is
  // kept in this field, where CollectContact reads it. There is room for one: a later contact
  // replaces it.
  self->currentContact = contact;
  stub::DelayedCall_Start(f, contact, Action(f, self, kPcContactStepMethod),
                          SlotFloat(f, kPcContactDelay), false);
}

void PlayerCharacter_CollectContact(Frame& f, gref<PlayerCharacter> self) {
  // BeginDeath sets outOfPlay, so a character that dies while a contact is pending cannot claim
  // the bay any more.
  if (self->outOfPlay) return;
  const uint32_t contact = self->currentContact.get().address;
  const gref<GoalBay> bay(ComponentOn(f, contact, kClassGoalBay));
  if (!bay) managed::ThrowNullReference();
  // A refused claim leaves before any field is changed, so the character stays alive, the list
  // does not grow and the manager is not told.
  if (!stub::GoalBay_TryClaim(f, bay, self)) return;
  // With dying set, Hit and the two cause methods start no death while the goal is being handled.
  self->dying = true;
  // The list may be missing here, but Activate, which later walks it to free the bays, raises a
  // null reference without it.
  if (self->collected) stub::List_Add(f, self->collected, contact);
  fn::PlayerCharacter_StopState(f, self);
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleGoalReached, contact);
  stub::CentralManager_PlayerFinished(f, Manager(f), self->playerIndex);
}

void PlayerCharacter_HandleContact(Frame& f, gref<PlayerCharacter> self, gref<Object> other) {
  if (stub::String_op_Equality(f, stub::Object_get_name(f, other.address),
                               SlotString(f, kPcContactNames + 0))) {
    stub::Input_ResetInputAxes(f);  // the clear hook
    stub::Object_Destroy(f, other.address);
  }
  // The name is read again even after the first branch has asked for the object to be destroyed.
  // That works because Unity carries out Destroy at the end of the frame, so the object can still
  // be read here.
  if (stub::String_op_Equality(f, stub::Object_get_name(f, other.address),
                               SlotString(f, kPcContactNames + 1))) {
    stub::Object_Destroy(f, other.address);
    stub::CentralManager_AdvanceCounterB(f, Manager(f));  // the contact taken
  }
}

// --- Announcements and shared effects ---

void PlayerCharacter_BroadcastEffect(Frame& f, gref<PlayerCharacter> self) {
  SpawnEffect(f, kPcBroadcastName, kPcBroadcastPosition, kPcBroadcastValue);
  ForOtherSlots(f, self, [&](int32_t slot) {
    stub::CentralManager_MarkPlayer(f, Manager(f), slot);
  });
  // This broadcast and BroadcastEffectB run the same method of the character when their timers
  // end; they differ in the effect spawned and in the delay and life slots.
  RunOnTimer(f, self, kPcBroadcastDelay, kPcBroadcastTimerLife);
}

void PlayerCharacter_BroadcastEffectB(Frame& f, gref<PlayerCharacter> self) {
  SpawnEffect(f, kPcBroadcastBName, kPcBroadcastBPosition, kPcBroadcastBValue);
  ForOtherSlots(f, self, [&](int32_t slot) {
    stub::CentralManager_MarkPlayer(f, Manager(f), slot);
  });
  RunOnTimer(f, self, kPcBroadcastBDelay, kPcBroadcastBTimerLife);
}

void PlayerCharacter_BroadcastEffectC(Frame& f, gref<PlayerCharacter> self) {
  SpawnEffect(f, kPcBroadcastCName, kPcBroadcastCPosition, kPcBroadcastCValue);
  // Unlike the other two broadcasts, this one reverses controls instead of marking players and
  // starts no timer, so nothing here schedules an end to the reversal.
  ForOtherSlots(f, self, [&](int32_t slot) {
    stub::CentralManager_ReversePlayerControls(f, Manager(f), slot);
  });
}

void PlayerCharacter_AnnounceEffect(Frame& f, gref<PlayerCharacter> self) {
  SpawnEffect(f, kPcAnnounceName, kPcAnnouncePosition, kPcAnnounceValue);
  // The manager is given the character's own index here, where the broadcasts act on the other
  // slots.
  stub::CentralManager_SetFocusPlayer(f, Manager(f), self->playerIndex);
}

// Takes back the marks that NotifyOtherPlayers and the first two broadcasts set, through the
// manager's opposite call.
void PlayerCharacter_SignalOtherPlayers(Frame& f, gref<PlayerCharacter> self) {
  ForOtherSlots(f, self, [&](int32_t slot) {
    stub::CentralManager_UnmarkPlayer(f, Manager(f), slot);
  });
}

void PlayerCharacter_NotifyOtherPlayers(Frame& f, gref<PlayerCharacter> self) {
  ForOtherSlots(f, self, [&](int32_t slot) {
    stub::CentralManager_MarkPlayer(f, Manager(f), slot);
  });
}

void PlayerCharacter_SpawnNamedObjectAtSelf(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t copy =
      stub::NamedLookupTable_Spawn(f, Table(f), SlotString(f, kPcSpawnAtSelfName));
  stub::Transform_set_position(f, ObjectTransform(f, copy), PositionOf(f, self.address));
}

// --- The value pop-up ---

void PlayerCharacter_ShowValuePopup(Frame& f, gref<PlayerCharacter> self, gref<Object> target,
                                    int32_t value, float duration) {
  const Vector3 p = PositionOf(f, self.address);
  // The pop-up starts above or below the character at a fixed height: x and z are the character's,
  // and y comes from a slot whatever the character's own height is.
  const Vector3 spawn{p.x, SlotFloat(f, kPcPopupHeight), p.z};
  const uint32_t copy = CopyAt(f, self->markerObject.get().address, spawn);
  self->linkedObject = gref<Object>(copy);
  const uint32_t label = ComponentOn(f, copy, kClassTextMesh);
  // Int32's ToString works on the address of its number, so the value is first placed in memory of
  // its own.
  stub::TextMesh_set_text(f, label, stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value))));
  const uint32_t marker = ObjectTransform(f, self->markerObject.get().address);
  stub::Transform_set_rotation(f, TransformOf(f, label), stub::Transform_get_rotation(f, marker));
  const gref<TrackerC> tracker(ComponentOn(f, copy, kClassTrackerC));
  if (!tracker) managed::ThrowNullReference();
  const gref<TrackerHelper> helper = tracker->Helper;
  if (!helper) managed::ThrowNullReference();
  const Array<gref<Object>> targets = helper->Waypoints;
  if (!targets) managed::ThrowNullReference();
  // Waypoint 0 is the target's transform here, where AttachMarker puts the character's own.
  targets->set(0, gref<Object>(ObjectTransform(f, target.address)));
  const gref<PopupScaler> scaler(ComponentOn(f, copy, kClassPopupScaler));
  if (!scaler) managed::ThrowNullReference();
  scaler->startScale = stub::Transform_get_localScale(f, ObjectTransform(f, copy)).x.get();
  // The target size is worked out from the x scale alone, in double precision and then rounded to
  // float. If the copy's x scale were 0.5 and the factor 2, the target would be 1.
  scaler->targetScale =
      script::ToSingle(script::Widen(SlotFloat(f, kPcPopupScaleFactor)) * script::Widen(scaler->startScale));
  // What is destroyed is the scaler component, not the pop-up. The copy stays in linkedObject
  // after the time has passed, for the action scheduled below with the same duration.
  stub::Object_DestroyAfter(f, scaler.address, duration);
  fn::PlayerCharacter_ScheduleAction(f, self, Action(f, self, kPcPopupEndMethod), duration, true);
}

void PlayerCharacter_LinkPopupTracker(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t linked = self->linkedObject.get().address;
  // The scale goes back to the marker object's, which drops whatever size the scaler had given the
  // pop-up.
  stub::Transform_set_localScale(
      f, ObjectTransform(f, linked),
      stub::Transform_get_localScale(f, ObjectTransform(f, self->markerObject.get().address)));
  const gref<TrackerC> tracker(ComponentOn(f, linked, kClassTrackerC));
  const gref<TrackerHelper> helper(ComponentBeside(f, self.address, kClassTrackerHelper));
  if (Present(f, tracker.address) && Present(f, helper.address)) {
    // From here the pop-up's tracker works with the character's own helper in place of the one it
    // was copied with. If either part is missing, the scale is still reset and the tracker is left
    // alone.
    stub::TrackerC_AttachHelper(f, tracker, helper);
  }
}

// --- Markers ---

void PlayerCharacter_ShowPlayerNumberMarker(Frame& f, gref<PlayerCharacter> self) {
  // Indexes start at 0 and marker names at 1, so player index 0 asks for the prefix followed by 1.
  const StringRef name = stub::String_Concat2(
      f, SlotString(f, kPcNumberMarkerPrefix),
      stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->playerIndex + 1))));
  AttachMarker(f, self, name, [](gref<TrackerHelper>) {});
}

void PlayerCharacter_ShowModeMarker(Frame& f, gref<PlayerCharacter> self) {
  const int32_t stage = fn::CentralManager_GetSceneIndex(f, Manager(f));
  const uint32_t name_slot = stage == 4 || stage == 2 ? kPcModeMarkerNames + 0 : kPcModeMarkerNames + 1;
  AttachMarker(f, self, SlotString(f, name_slot), [](gref<TrackerHelper>) {});
  const uint32_t loaded = stub::Resources_Load(f, SlotString(f, kPcFixedObjectName));
  // The cast raises an error if the loaded asset is not a game object, so the placement below has
  // a real object to work on. The object is not hung below the character and stays where it is
  // put.
  const uint32_t object = managed::CastClass(stub::Object_Instantiate(f, loaded),
                                             SlotClass(f, kClassGameObject));
  stub::Transform_set_position(f, ObjectTransform(f, object), SlotVector(f, kPcFixedObjectPosition));
}

// --- The spotlight ---

void PlayerCharacter_BeginSpotlight(Frame& f, gref<PlayerCharacter> self) {
  const gref<GameScreenEffect7> effect = ScreenEffect(f);
  if (Present(f, effect.address)) {
    effect->active = true;
    const gref<CameraRig> rig = RigOf(f);
    // The old target must be saved before it is overwritten below, as EndSpotlight puts it back.
    // Begin and end have to alternate: a second begin would save the character's own transform
    // instead.
    self->savedCameraValue = rig->targetC.get();
    const uint32_t own = TransformOf(f, self.address);
    rig->targetB = gref<Object>(own);
    rig->targetC = own;
    rig->targetA = gref<Object>(own);
    SetRigSetting(rig, SlotFloat(f, kPcRigSpotlightValue));
  }
  PlaySoundAt(f, kPcSpotlightSound, PositionOf(f, self.address));
  stub::CentralManager_SetTimeFactor(f, Manager(f), self->tuningFloat);
  // While this switch is on, Hit blocks the controller instead of starting a death. It is set even
  // when the camera has no screen effect, as are the sound and the time factor.
  stub::CentralManager_SetSwitchA(f, Manager(f), true);
}

void PlayerCharacter_EndSpotlight(Frame& f, gref<PlayerCharacter> self) {
  const gref<GameScreenEffect7> effect = ScreenEffect(f);
  if (Present(f, effect.address)) {
    // The marker and the lost life belong to a running effect; if the effect is present but not
    // active, just the history and the rig are reset.
    if (effect->active) {
      AttachMarker(f, self, SlotString(f, kPcLifeMarkerName), [&](gref<TrackerHelper> helper) {
        const Array<gref<Object>> targets = helper->Waypoints;
        stub::Transform_set_position(f, targets->at(1).address,
                                     SlotVector(f, kPcLifeMarkerTarget));
      });
      // The character's own counter stops at 0: a negative count would read as lives left.
      if (self->livesLeft > 0) self->livesLeft = self->livesLeft - 1;
    }
    stub::GameScreenEffect7_ResetHistory(f, effect);
    const gref<CameraRig> rig = RigOf(f);
    // Just the third target was saved, so it alone gets its old value back; the other two are
    // emptied.
    rig->targetC = self->savedCameraValue.get();
    rig->targetB = nullptr;
    rig->targetA = nullptr;
    SetRigSetting(rig, SlotFloat(f, kPcRigRestValue));
  }
  if (!stub::CentralManager_IsOutOfPlay(f, Manager(f))) {
    stub::SoundManager_SetLevel(f, Sounds(f), script::SlotInt(f, kPcSoundChannel),
                                SlotFloat(f, kPcSoundLevel));
  }
  stub::CentralManager_SetTimeFactor(f, Manager(f), SlotFloat(f, kPcEffectRestAmount));
  // With the switch off, a hit leads to BeginDeath again.
  stub::CentralManager_SetSwitchA(f, Manager(f), false);
}
