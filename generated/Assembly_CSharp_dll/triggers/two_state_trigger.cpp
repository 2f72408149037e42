// TwoStateTrigger: a place of the level that players claim (claim path), visit once or die on
// (game mode 6), or whose first contact is reported to the central manager (every other mode).
// Its look is an entry of its indexed apply table: the first array holds the off looks, the
// second the on looks, both chosen by `index`. The central manager keeps every trigger in its
// registry and resets and switches them; the completion counter refreshes their index.
#include "triggers/two_state_trigger.h"

#include "triggers/box_volume_debug_drawing.h"
#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "triggers/indexed_apply_table.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"

namespace {

int32_t GameMode(Frame& f) {
  return stub::CentralManager_GetMode(f, fn::CentralManager_get_Instance(f));
}

Vector3 SlotVector(Frame& f, uint32_t first) {
  return {SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

// The off look (first array) with the current index, when the table is there.
void ApplyOffLook(Frame& f, gref<TwoStateTrigger> self) {
  if (stub::Object_op_Implicit(f, self->looks.get().address)) {
    stub::IndexedApplyTable_ApplyFirst(f, self->looks.get(), self->target.get(),
                                       static_cast<int32_t>(self->index));
  }
}

// Plays a numbered sound at this trigger's position.
void PlaySoundHere(Frame& f, gref<TwoStateTrigger> self, int32_t sound) {
  const Vector3 at = stub::Transform_get_position(
      f, stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, self.address)));
  const auto sounds = stub::SoundManager_get_Instance(f);
  stub::SoundManager_PlayEffectAt(f, sounds, sound, at);
}

// The claim or completion effect: a clone of the effect resource, parented to this trigger and
// placed at the given local offset. A clone that is no game object raises the invalid-cast
// exception.
void SpawnEffect(Frame& f, gref<TwoStateTrigger> self, uint32_t offset_slot) {
  const uint32_t resource = stub::Resources_Load(f, SlotString(f, kTstEffectName));
  const uint32_t clone = stub::Object_Instantiate(f, resource);
  const uint32_t effect = managed::CastClass(clone, SlotClass(f, kClassGameObject));
  const uint32_t effect_transform = stub::GameObject_get_transform(f, effect);
  const uint32_t own_transform =
      stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, self.address));
  stub::Transform_set_parent(f, effect_transform, own_transform);
  stub::Transform_set_localPosition(f, effect_transform, SlotVector(f, offset_slot));
}

}  // namespace

// Every field starts at its default; the engine's behaviour base has nothing to construct.
void TwoStateTrigger_ctor(Frame&, gref<TwoStateTrigger>) {}

void TwoStateTrigger_cctor(Frame& f) {
  script::Statics<TwoStateTriggerStatics>(f, SlotClass(f, kClassTwoStateTrigger))->debugColour =
      DebugColourFrom(f, kTstDebugColour);
}

void TwoStateTrigger_DrawDebugVolume(Frame& f, gref<TwoStateTrigger> self) {
  const Colour colour =
      script::Statics<TwoStateTriggerStatics>(f, SlotClass(f, kClassTwoStateTrigger))->debugColour;
  DrawBoxVolume(f, self.address, colour);
}

void TwoStateTrigger_Reset(Frame& f, gref<TwoStateTrigger> self) {
  self->index = 0;
  self->on = false;
  ApplyOffLook(f, self);
}

void TwoStateTrigger_MakeClaimable(Frame&, gref<TwoStateTrigger> self) { self->claimable = true; }

// The trigger's per-frame method does nothing.
void TwoStateTrigger_Update(Frame&, gref<TwoStateTrigger>) {}

// Start: in game modes 6 and 7 the scene's completion counter is looked up; then the trigger
// joins the central manager's registry, in every mode.
void TwoStateTrigger_SetUp(Frame& f, gref<TwoStateTrigger> self) {
  const int32_t mode = GameMode(f);
  if (mode == kTriggerCounterModeA || mode == kTriggerCounterModeB) {
    const ClassHandle counter_class = SlotClass(f, kClassCompletionCounter);
    const uint32_t found = stub::Object_FindObjectOfType(f, counter_class);
    self->counter = gref<CompletionCounter>(managed::CastClass(found, counter_class));
  }
  stub::CentralManager_RegisterTwoStateTrigger(f, fn::CentralManager_get_Instance(f), self);
}

// A new index shows its off look; the state is left as it is.
void TwoStateTrigger_Refresh(Frame& f, gref<TwoStateTrigger> self, int32_t index) {
  self->index = index;
  ApplyOffLook(f, self);
}

int32_t TwoStateTrigger_GetIndex(Frame&, gref<TwoStateTrigger> self) { return self->index; }

void TwoStateTrigger_SwitchOn(Frame& f, gref<TwoStateTrigger> self) {
  if (self->on) return;
  if (!stub::Object_op_Implicit(f, self->target.get().address) ||
      !stub::Object_op_Implicit(f, self->looks.get().address))
    return;
  stub::IndexedApplyTable_ApplySecond(f, self->looks.get(), self->target.get(),
                                      static_cast<int32_t>(self->index));
  self->on = true;
}

void TwoStateTrigger_SwitchOff(Frame& f, gref<TwoStateTrigger> self) {
  if (!self->on) return;
  if (!stub::Object_op_Implicit(f, self->target.get().address) ||
      !stub::Object_op_Implicit(f, self->looks.get().address))
    return;
  stub::IndexedApplyTable_ApplyFirst(f, self->looks.get(), self->target.get(),
                                     static_cast<int32_t>(self->index));
  self->on = false;
}

// The trigger message. The manager always hears the state from before the contact: the report
// comes before the index or the state changes.
void TwoStateTrigger_HandleContact(Frame& f, gref<TwoStateTrigger> self, gref<Object> other) {
  const gref<PlayerCharacter> character = FindContactCharacter(f, other, ContactTag::kGameObject);
  if (!character) return;
  const int32_t player = static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<int32_t>(character->playerIndex)) + 1u);

  if (self->claimable) {
    if (self->on || player == self->index) return;
    stub::CentralManager_TransferPoints(f, fn::CentralManager_get_Instance(f), player,
                                        static_cast<int32_t>(self->index));
    SpawnEffect(f, self, kTstClaimOffset);
    self->index = player;
    if (stub::Object_op_Implicit(f, self->looks.get().address)) {
      const auto& apply = GameMode(f) == kTriggerCounterModeB ? stub::IndexedApplyTable_ApplySecond
                                                              : stub::IndexedApplyTable_ApplyFirst;
      apply(f, self->looks.get(), self->target.get(), static_cast<int32_t>(self->index));
    }
    return;
  }

  if (GameMode(f) == kTriggerCounterModeA) {
    const int32_t index = self->index;
    if (index == 0) {  // a dangerous place
      PlaySoundHere(f, self, kTriggerDangerSound);
      stub::PlayerCharacter_Hit(f, character, stub::Component_get_gameObject(f, self.address));
    } else if (index != 1) {  // still to be visited; 1 is visited already
      self->index = 1;
      ApplyOffLook(f, self);
      // A level without a completion counter has nothing to count the visit on.
      if (stub::Object_op_Implicit(f, self->counter.get().address)) {
        stub::CompletionCounter_AddPoints(f, self->counter.get());
      }
      stub::CentralManager_TransferPoints(f, fn::CentralManager_get_Instance(f), player, 0);
      PlaySoundHere(f, self, kTriggerCompletionSound);
      SpawnEffect(f, self, kTstCompletionOffset);
    }
    return;
  }

  if (self->on) return;
  stub::CentralManager_TransferPoints(f, fn::CentralManager_get_Instance(f), player,
                                      static_cast<int32_t>(self->index));
  self->on = true;
}
