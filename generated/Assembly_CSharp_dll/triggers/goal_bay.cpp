// GoalBay: set up with one marker clone per player and one effect clone per effect prefab of the
// central manager, all children of the bay; opened, freed and closed by the level, claimed by a
// character whose contact with the bay completes. The bay is one of the manager's counted round
// objects: the manager's round reset reopens it.
#include "triggers/goal_bay.h"

#include "triggers/box_volume_debug_drawing.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "character/player_character.h"

namespace {

// The engine's comparison with none: false for null and for a destroyed object.
bool IsSet(Frame& f, uint32_t object) { return !stub::Object_op_Equality(f, object, 0); }

uint32_t OwnGameObject(Frame& f, gref<GoalBay> self) {
  return stub::Component_get_gameObject(f, self.address);
}
uint32_t OwnTransform(Frame& f, gref<GoalBay> self) {
  return stub::GameObject_get_transform(f, OwnGameObject(f, self));
}

// A clone of the prefab as a child of the bay; a clone that is no game object raises the
// invalid-cast exception.
uint32_t CloneAsChild(Frame& f, gref<GoalBay> self, uint32_t prefab) {
  const uint32_t clone =
      managed::CastClass(stub::Object_Instantiate(f, prefab), SlotClass(f, kClassGameObject));
  stub::Transform_set_parent(f, stub::GameObject_get_transform(f, clone), OwnTransform(f, self));
  return clone;
}

// The components of one engine kind on an object and its children, in array order.
template <typename F>
void ForEachComponent(Frame& f, uint32_t game_object, uint32_t class_slot, F each) {
  const Array<gref<Object>> found(
      stub::GameObject_GetComponentsInChildren(f, game_object, SlotClass(f, class_slot)));
  if (!found) managed::ThrowNullReference();
  for (uint32_t i = 0; i < found->length(); ++i) each(found->at(i).address);
}

// The renderer of a component's game object switched on or off, when there is one.
void SwitchCover(Frame& f, uint32_t component, bool on) {
  const uint32_t renderer = stub::Component_GetComponent(f, component, SlotClass(f, kClassRenderer));
  if (stub::Object_op_Implicit(f, renderer)) stub::Renderer_set_enabled(f, renderer, on);
}

// Every marker hidden and the bay open again; the steps Open, Reset and Free share.
void HideMarkersAndOpen(Frame& f, gref<GoalBay> self) {
  const Array<gref<Object>> markers = self->markers;
  if (!markers) managed::ThrowNullReference();
  for (uint32_t i = 0; i < markers->length(); ++i) {
    const uint32_t marker = markers->at(i).address;
    if (IsSet(f, marker)) stub::GameObject_SetActive(f, marker, false);
  }
  self->closed = false;
}

// The effect of one slot: a stopped clone of the manager's object for the slot, a child of the
// bay at its origin; nothing while the slot has no object.
void SetUpEffect(Frame& f, gref<GoalBay> self, Array<gref<Object>> prefabs, uint32_t j) {
  if (!IsSet(f, prefabs->at(j).address)) return;
  const uint32_t effect = CloneAsChild(f, self, prefabs->at(j).address);
  const Array<gref<Object>> effects = self->effects;
  if (!effects) managed::ThrowNullReference();
  effects->set(j, gref<Object>(effect));
  stub::Transform_set_localPosition(f, stub::GameObject_get_transform(f, effect),
                                    stub::Vector3_get_zero(f));
  ForEachComponent(f, effect, kClassParticleSystem, [&](uint32_t particles) {
    stub::ParticleSystem_set_enableEmission(f, particles, false);
    const uint32_t sound = stub::GameObject_GetComponent(
        f, stub::Component_get_gameObject(f, particles), SlotClass(f, kClassAudioSource));
    if (stub::Object_op_Implicit(f, sound)) stub::Behaviour_set_enabled(f, sound, false);
  });
}

}  // namespace

void GoalBay_ctor(Frame& f, gref<GoalBay> self) {
  const ClassHandle objects = SlotClass(f, kClassGameObject);
  self->markers = managed::NewArray<gref<Object>>(objects, kGoalBaySlots);
  self->effects = managed::NewArray<gref<Object>>(objects, kGoalBaySlots);
}

void GoalBay_cctor(Frame& f) {
  script::Statics<GoalBayStatics>(f, SlotClass(f, kClassGoalBay))->debugColour =
      DebugColourFrom(f, kGbDebugColour);
}

void GoalBay_DrawDebugVolume(Frame& f, gref<GoalBay> self) {
  const Colour colour =
      script::Statics<GoalBayStatics>(f, SlotClass(f, kClassGoalBay))->debugColour;
  DrawBoxVolume(f, self.address, colour);
}

// Open and Reset are one sequence: markers hidden, the bay open, both covers hidden.
void GoalBay_Open(Frame& f, gref<GoalBay> self) {
  HideMarkersAndOpen(f, self);
  if (IsSet(f, self->coverObject.get().address)) SwitchCover(f, self->coverObject.get().address, false);
  if (IsSet(f, self->coverRenderer.get().address)) {
    stub::Renderer_set_enabled(f, self->coverRenderer.get().address, false);
  }
}

void GoalBay_Reset(Frame& f, gref<GoalBay> self) { GoalBay_Open(f, self); }

void GoalBay_Idle(Frame&, gref<GoalBay>) {}

// The bay open again with its cover as it is.
void GoalBay_Free(Frame& f, gref<GoalBay> self) { HideMarkersAndOpen(f, self); }

void GoalBay_IdleB(Frame&, gref<GoalBay>) {}
void GoalBay_IdleC(Frame&, gref<GoalBay>) {}

// Start: one inactive marker per player of the match at the bay's position, one effect per
// effect prefab the manager holds, its particles and sound stopped, then the bay counts with the
// manager.
void GoalBay_SetUp(Frame& f, gref<GoalBay> self) {
  for (int32_t i = 0; i < stub::CentralManager_GetPlayerCount(f, Manager(f)); ++i) {
    const uint32_t prefab = fn::CentralManager_GetLoadedEntryB(f, Manager(f), i).address;
    const uint32_t marker = CloneAsChild(f, self, prefab);
    const Array<gref<Object>> markers = self->markers;
    if (!markers) managed::ThrowNullReference();
    markers->set(static_cast<uint32_t>(i), gref<Object>(marker));
    stub::Transform_set_position(f, stub::GameObject_get_transform(f, marker),
                                 stub::Transform_get_position(f, OwnTransform(f, self)));
    stub::GameObject_SetActive(f, marker, false);
  }

  const Array<gref<Object>> prefabs = fn::CentralManager_GetSlotObjects(f, Manager(f));
  if (!prefabs) managed::ThrowNullReference();
  // The manager's per-slot objects come from the characters' own start, which follows the
  // bays' (the match set-up spawns the characters when it starts itself): a slot without its
  // object yet gets its effect at its first claim (TryClaim), and the bay still counts with the
  // manager.
  for (uint32_t j = 0; j < prefabs->length(); ++j) SetUpEffect(f, self, prefabs, j);

  fn::CentralManager_RegisterCollectible(f, Manager(f), self);
}

bool GoalBay_IsClosed(Frame&, gref<GoalBay> self) { return self->closed; }

void GoalBay_Close(Frame& f, gref<GoalBay> self) {
  if (IsSet(f, self->coverObject.get().address)) SwitchCover(f, self->coverObject.get().address, true);
  const uint32_t cover = self->coverRenderer.get().address;
  if (IsSet(f, cover)) {
    stub::Renderer_set_enabled(f, cover, true);
    const uint32_t animation = stub::Component_GetComponent(f, cover, SlotClass(f, kClassAnimation));
    if (stub::Object_op_Implicit(f, animation)) {
      stub::Animation_Play(f, animation, SlotString(f, kGbCoverClip));
    }
  }
  self->closed = true;
}

// A character entering a closed bay is hit; entering an open one starts its contact with the
// bay, unless a contact is running already.
void GoalBay_HandleContact(Frame& f, gref<GoalBay> self, gref<Object> other) {
  const gref<PlayerCharacter> character = FindContactCharacter(f, other, ContactTag::kGameObject);
  if (!character) return;
  if (self->closed) {
    stub::PlayerCharacter_Hit(f, character, OwnGameObject(f, self));
    return;
  }
  if (!character->hasContact) {
    fn::PlayerCharacter_SetContact(f, character, OwnGameObject(f, self));
  }
}

// The claim that completes a character's contact: a closed bay hits the character instead, a
// character whose death has begun takes nothing. A claim shows the player's marker and starts
// the sounds of its effect, when the bay has them.
bool GoalBay_TryClaim(Frame& f, gref<GoalBay> self, gref<PlayerCharacter> character) {
  if (!character) managed::ThrowNullReference();
  if (self->closed) {
    stub::PlayerCharacter_Hit(f, character, OwnGameObject(f, self));
    return false;
  }
  if (character->outOfPlay) return false;
  const auto i = static_cast<uint32_t>(static_cast<int32_t>(character->playerIndex));
  const Array<gref<Object>> markers = self->markers;
  if (!markers) managed::ThrowNullReference();
  const uint32_t marker = markers->at(i).address;
  if (IsSet(f, marker)) {
    stub::GameObject_SetActive(f, marker, true);
    const Array<gref<Object>> effects = self->effects;
    if (!effects) managed::ThrowNullReference();
    // A slot whose object came after the bay's set-up gets its effect now.
    if (!IsSet(f, effects->at(i).address)) {
      const Array<gref<Object>> prefabs = fn::CentralManager_GetSlotObjects(f, Manager(f));
      if (prefabs && i < prefabs->length()) SetUpEffect(f, self, prefabs, i);
    }
    const uint32_t effect = effects->at(i).address;
    if (IsSet(f, effect)) {
      ForEachComponent(f, effect, kClassAudioSource, [&](uint32_t sound) {
        stub::Behaviour_set_enabled(f, sound, true);
        stub::AudioSource_Play(f, sound);
      });
    }
  }
  self->closed = true;
  return true;
}
