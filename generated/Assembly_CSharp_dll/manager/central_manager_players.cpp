// CentralManager: the player records and the operations on every player, and the player colours
// and per-player objects of one slot.
#include "manager/central_manager_ops.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "looks/material_colour_pulse.h"
#include "engine_stubs.h"
#include "looks/mesh_swapper.h"
#include "character/player_character.h"
#include "character/player_flag_component.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "character/trigger_switch_off_sequence.h"
#include "utility/ray_query_helpers.h"
#include "sound/sound_manager.h"
#include "triggers/two_state_trigger.h"

using namespace cm;

namespace {

// The character object of a slot's record (record required).
uint32_t PlayerObject(gref<CentralManager> m, int32_t slot) {
  // A missing record raises here, but the object inside an existing record may still be null.
  // Callers therefore either test the result or first ask HasPlayerObject.
  return Required(Record(m, slot))->characterObject.get().address;
}

// The slot's record exists and its player object is not null (engine comparison).
bool HasPlayerObject(Frame& f, gref<CentralManager> m, int32_t slot) {
  return Present(f, Record(m, slot));
}

// Every material of every renderer part of a swapper, in part and material order; the material
// array is fetched again for each access, as the engine hands out a fresh one.
template <typename Fn>
void ForEachPartMaterial(Frame& f, uint32_t swapper, Fn&& fn) {
  // The parts array is read once and kept for the whole walk, unlike the materials. A swapper
  // without one raises instead of counting as empty.
  const gref<ArrayOf<gref<Object>>> parts = gref<MeshSwapper>(swapper)->parts;
  if (!parts) managed::ThrowNullReference();
  for (uint32_t k = 0; k < parts->length(); ++k) {
    const uint32_t renderer = Component(f, parts->at(k).address, kClassRenderer);
    auto materials = [&] {
      const auto array = gref<ArrayOf<gref<Object>>>(stub::Renderer_get_materials(f, renderer));
      if (!array) managed::ThrowNullReference();
      return array;
    };
    // Each access is a separate fetch: a renderer with two materials is asked three times for the
    // length and twice for an element. The callback gets the part index, the material index and
    // the material's address, so that it can find the matching entry elsewhere.
    for (uint32_t j = 0; j < materials()->length(); ++j) fn(k, j, materials()->at(j).address);
  }
}

// The prefab of a slot's model: the level-asset component's first entry array serves the models
// (the shape of the per-slot entry getters: slot in, engine object out).
uint32_t ModelPrefab(Frame& f, gref<CentralManager> m, int32_t slot) {
  return fn::CentralManager_GetLoadedEntryA(f, m, slot).address;
}

}  // namespace

// --- Records and every player (PlayerCharacter, TriggerSwitchOffSequence) ---

void CentralManager_EnsurePlayerRecord(Frame& f, gref<CentralManager> self, int32_t player,
                                       gref<Object> character) {
  const gref<ArrayOf<gref<PlayerRecord>>> records = self->playerRecords;
  if (!records) managed::ThrowNullReference();
  // The cast makes a negative player a huge index, -1 becoming 4294967295, so one comparison with
  // the array length catches both ends of the range.
  gref<PlayerRecord> record = records->at(static_cast<uint32_t>(player));
  // A record is made only for an empty slot. A slot bound again keeps its record, and with it the
  // score and lives, which are not written below.
  if (!record) {
    record = managed::New<PlayerRecord>(SlotClass(f, kClassPlayerRecord));
    fn::PlayerRecord_ctor(f, record);
    records->set(static_cast<uint32_t>(player), record);
  }
  record->characterObject = character;
  record->bonusProgress = 0;
  // A challenge keeps the time value already in the record, to which AddTimeRemainingToPlayer
  // adds. In other games each binding starts again from the class constant.
  if (!fn::CentralManager_HasFlag(f, self, kFlagChallenge))
    record->floatValue = SlotFloat(f, kCmRecordTimeValue);
}

// The object is switched on before its character is activated, and switching off needs no call on
// the character. The log line is written first, so it appears even when the missing record then
// raises.
void CentralManager_SetPlayerActive(Frame& f, gref<CentralManager> self, int32_t player,
                                    bool active) {
  const auto line =
      stub::String_ConcatObjects3(f, SlotWord(f, kCmPlayerActiveText), managed::BoxInt32(player),
                                  SlotWord(f, kCmPlayerActiveSuffix));
  stub::Debug_Log(f, line);
  const uint32_t player_object = PlayerObject(self, player);
  stub::GameObject_SetActive(f, player_object, active);
  if (!active) return;
  const uint32_t character = CharacterOf(f, player_object);
  // An object without a character component is still switched on; only this extra step is left
  // out.
  if (stub::Object_op_Implicit(f, character)) stub::PlayerCharacter_Activate(f, character);
}

// Switches on the player's own triggers and hands them to a sequence component on the player
// object, which holds them as its queue. The player must have a record, or the first look-up
// raises before anything has changed.
void CentralManager_AttachPlayerTriggers(Frame& f, gref<CentralManager> self, int32_t player) {
  const uint32_t player_object = PlayerObject(self, player);
  const uint32_t character = CharacterOf(f, player_object);
  // Only the sound depends on the character component. The triggers below are switched on and
  // handed over without it.
  if (stub::Object_op_Implicit(f, character)) {
    const auto sound = stub::SoundManager_get_Instance(f);
    stub::SoundManager_PlayEffectOn(f, sound, kOwnSoundEffect,
                                    gref<PlayerCharacter>(character)->tunedComponent.get().address);
  }

  const ClassHandle trigger_class = SlotClass(f, kClassTwoStateTrigger);
  const ListRef handed = managed::NewListOf(trigger_class);
  ForEachInList(f, ManagerStatics(f)->twoStateTriggers, [&](uint32_t trigger) {
    // Trigger indices count from one here while players count from zero: player 0 takes the
    // triggers with index 1, player 1 those with index 2.
    if (gref<TwoStateTrigger>(trigger)->index.get() != player + 1) return;
    stub::TwoStateTrigger_SwitchOn(f, trigger);
    // Triggers are gathered in registry order, which thereby becomes the order of the sequence's
    // queue.
    stub::List_Add(f, handed, trigger);
  });

  // The release: a new switch-off sequence replaces a running one and takes the handed triggers
  // over as its queue (a new list made as a copy, taken first in, first out).
  const uint32_t old_sequence = Component(f, player_object, kClassTriggerSwitchOffSequence);
  // The engine removes a destroyed component only at the end of the frame, so the old sequence can
  // still be found on the object for now. The code below works on the reference AddComponent
  // returns and does not look the component up again.
  if (stub::Object_op_Implicit(f, old_sequence)) stub::Object_Destroy(f, old_sequence);
  const gref<TriggerSwitchOffSequence> sequence(stub::GameObject_AddComponent(
      f, player_object, SlotClass(f, kClassTriggerSwitchOffSequence)));
  if (!sequence) managed::ThrowNullReference();
  sequence->Player = gref<PlayerCharacter>(CharacterOf(f, player_object));
  const ListRef copy = managed::NewListOf(trigger_class);
  ForEachInList(f, handed, [&](uint32_t trigger) { stub::List_Add(f, copy, trigger); });
  sequence->Triggers = copy;
}

void CentralManager_NotifyAllCharacters(Frame& f, gref<CentralManager> self) {
  // The walk covers the whole record array and not just the player count, so slots without a
  // record or object are expected and skipped.
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!Present(f, r)) continue;
    stub::PlayerCharacter_SwitchOffNamedMesh(f, CharacterOf(f, r->characterObject.get().address));
  }
}

// One life less for the player; every other character that is not dying is hit.
void CentralManager_PlayerLostLife(Frame& f, gref<CentralManager> self, int32_t player) {
  // The life is taken through the manager instance, while the characters to hit come from the
  // records of self. The life goes first, before any other character is touched.
  const auto manager = fn::CentralManager_get_Instance(f);
  fn::CentralManager_AddLives(f, manager, player, -1);
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!Present(f, r)) continue;
    const uint32_t player_object = r->characterObject.get().address;
    const uint32_t character = CharacterOf(f, player_object);
    if (!stub::Object_op_Implicit(f, character)) continue;
    const gref<PlayerCharacter> pc(character);
    // The loser is recognised by the character's own spawnIndex, not by its place in the record
    // array. Characters already out of play are passed over as well.
    if (pc->spawnIndex.get() == player || pc->outOfPlay) continue;
    stub::PlayerCharacter_Hit(f, character, player_object);
  }
}

// Casts one ray from the position of each present player, with the same vector and length for all.
// The first hit answers true and ends the walk; with no player present the answer is false.
bool CentralManager_AnyPlayerBlocked(Frame& f, gref<CentralManager> self, float x, float y,
                                     float z) {
  for (uint32_t i = 0; i < RecordCount(self); ++i) {
    const gref<PlayerRecord> r = Record(self, static_cast<int32_t>(i));
    if (!Present(f, r)) continue;
    const uint32_t transform = stub::GameObject_get_transform(f, r->characterObject.get().address);
    const Vector3 origin = stub::Transform_get_position(f, transform);
    if (stub::RayQueryHelpers_RaycastMask4000(f, origin, Vector3{x, y, z},
                                              SlotFloat(f, kCmBlockRayDistance))) {
      return true;
    }
  }
  return false;
}

// --- Colours and per-player objects (MeshSwapper, PlayerInputController, MaterialColourPulse) ---

void CentralManager_SetPalette(Frame& f, gref<CentralManager> self, Array<Colour> colours) {
  // Nothing is recoloured here. The new palette shows on a model once ApplyPlayerColour or a new
  // highlight reads it through GetPlayerColour, and it needs an entry for every slot asked for.
  self->playerColours = colours;
}

Colour CentralManager_GetPlayerColour(Frame& f, gref<CentralManager> self, int32_t slot) {
  const gref<ArrayOf<Colour>> colours = self->playerColours;
  if (!colours) managed::ThrowNullReference();
  return colours->at(static_cast<uint32_t>(slot));
}

// The model's first material of every part gets the player colour, the others the engine's
// black.
void CentralManager_ApplyPlayerColour(Frame& f, gref<CentralManager> self, int32_t slot) {
  const uint32_t player_object = PlayerObject(self, slot);
  if (!stub::Object_op_Implicit(f, player_object)) return;
  // The prefab's swapper serves only as a condition here: its colours are not read, but without it
  // the model is left as it is.
  const uint32_t source = Component(f, ModelPrefab(f, self, slot), kClassMeshSwapper);
  const uint32_t target = Component(f, player_object, kClassMeshSwapper);
  if (!stub::Object_op_Implicit(f, source) || !stub::Object_op_Implicit(f, target)) return;
  const uint32_t property = SlotWord(f, kCmColourProperty);
  ForEachPartMaterial(f, target, [&](uint32_t, uint32_t j, uint32_t material) {
    const Colour colour =
        j == 0 ? fn::CentralManager_GetPlayerColour(f, self, slot) : stub::Color_get_black(f);
    stub::Material_SetColor(f, material, property, colour);
  });
}

// Puts the prefab's colours back on the model, material by material; without the swappers, the
// model's renderers get the engine's white.
void CentralManager_RestorePlayerColours(Frame& f, gref<CentralManager> self, int32_t slot) {
  const uint32_t player_object = PlayerObject(self, slot);
  if (!stub::Object_op_Implicit(f, player_object)) return;
  const uint32_t source = Component(f, ModelPrefab(f, self, slot), kClassMeshSwapper);
  const uint32_t target = Component(f, player_object, kClassMeshSwapper);
  const uint32_t property = SlotWord(f, kCmColourProperty);
  if (stub::Object_op_Implicit(f, source) && stub::Object_op_Implicit(f, target)) {
    // This array is tested inside the callback, so a prefab without parts raises only once the
    // model has a material to restore.
    const gref<ArrayOf<gref<Object>>> source_parts = gref<MeshSwapper>(source)->parts;
    // Colours are paired by position: material 2 of the model's part 1 takes the colour of
    // material 2 of the prefab's part 1. The prefab therefore needs at least as many parts and
    // materials as the model.
    ForEachPartMaterial(f, target, [&](uint32_t k, uint32_t j, uint32_t material) {
      if (!source_parts) managed::ThrowNullReference();
      const uint32_t renderer = Component(f, source_parts->at(k).address, kClassRenderer);
      const auto source_materials =
          gref<ArrayOf<gref<Object>>>(stub::Renderer_get_materials(f, renderer));
      if (!source_materials) managed::ThrowNullReference();
      const Colour colour = stub::Material_GetColor(f, source_materials->at(j).address, property);
      stub::Material_SetColor(f, material, property, colour);
    });
    return;
  }
  // Without both swappers there is no prefab colour to copy, so the model is reached through the
  // input controller. If the controller or its model is missing too, nothing changes.
  const uint32_t controller = Component(f, player_object, kClassPlayerInputController);
  if (!stub::Object_op_Implicit(f, controller)) return;
  const uint32_t model = gref<PlayerInputController>(controller)->model.get().address;
  if (!stub::Object_op_Implicit(f, model)) return;
  const auto renderers = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_GetComponentsInChildren(f, model, SlotClass(f, kClassRenderer)));
  if (!renderers) managed::ThrowNullReference();
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    // The engine's single-material getter gives the renderer's first material, so further
    // materials keep their colour on this path.
    const uint32_t material = stub::Renderer_get_material(f, renderers->at(i).address);
    stub::Material_SetColor(f, material, property, stub::Color_get_white(f));
  }
}

// The pulse component itself is the on/off state: if the player object has one, this call ends the
// highlight, otherwise it adds one. No separate flag has to be kept in step.
void CentralManager_TogglePlayerHighlight(Frame& f, gref<CentralManager> self, int32_t slot) {
  const uint32_t player_object = PlayerObject(self, slot);
  const uint32_t highlight = Component(f, player_object, kClassMaterialColourPulse);
  if (NotNull(f, highlight)) {
    const int32_t scene = fn::CentralManager_GetSceneIndex(f, self);
    // The first notification puts the player colour back (scenes 5 and 6), the second the
    // prefab's colours.
    if (scene == 6 || scene == 5) {
      fn::CentralManager_ApplyPlayerColour(f, self, slot);
    } else {
      fn::CentralManager_RestorePlayerColours(f, self, slot);
    }
    // Removal takes effect at the end of the frame, so a second call within the same frame still
    // finds the component and takes this branch again.
    stub::Object_Destroy(f, highlight);
    return;
  }
  const gref<MaterialColourPulse> pulse(
      stub::GameObject_AddComponent(f, player_object, SlotClass(f, kClassMaterialColourPulse)));
  if (!pulse) managed::ThrowNullReference();
  pulse->propertyName = SlotString(f, kCmColourProperty);
  // The pulse starts from the slot's palette colour, whatever colour the material shows at the
  // moment.
  pulse->baseColour = CentralManager_GetPlayerColour(f, self, slot);
  pulse->pulseRed = true;
  pulse->pulseGreen = true;
  pulse->pulseBlue = true;
  pulse->towardTarget = true;
  pulse->pulseRate = SlotFloat(f, kCmHighlightRate);
}

void CentralManager_ReversePlayerControls(Frame& f, gref<CentralManager> self, int32_t slot) {
  if (!HasPlayerObject(f, self, slot)) return;
  const uint32_t controller = Component(f, PlayerObject(self, slot), kClassPlayerInputController);
  stub::PlayerInputController_ReverseDirections(f, controller);
  // The reversed player becomes the one told when the time runs out.
  fn::CentralManager_SetTimedPlayer(f, self, slot);
}

void CentralManager_SetPlayerComponentFlag(Frame& f, gref<CentralManager> self, int32_t slot,
                                           bool value) {
  // A slot without a player is skipped quietly, but a present player without the flag component
  // raises below.
  if (!HasPlayerObject(f, self, slot)) return;
  const uint32_t component = stub::GameObject_GetComponent(f, PlayerObject(self, slot),
                                                           SlotClass(f, kClassPlayerFlagComponent));
  if (!component) managed::ThrowNullReference();
  gref<PlayerFlagComponent>(component)->flag = value;
}

void CentralManager_SwitchOffPlayerTriggers(Frame& f, gref<CentralManager> self, int32_t slot) {
  ForEachInList(f, ManagerStatics(f)->twoStateTriggers, [&](uint32_t trigger) {
    // The index is compared with the slot as given, without the added one of AttachPlayerTriggers:
    // slot 1 reaches the triggers which that method switches on for player 0.
    if (gref<TwoStateTrigger>(trigger)->index.get() == slot) {
      stub::TwoStateTrigger_SwitchOff(f, trigger);
    }
  });
}

void CentralManager_NotifyPlayerCharacter(Frame& f, gref<CentralManager> self, int32_t slot) {
  if (!HasPlayerObject(f, self, slot)) return;
  stub::PlayerCharacter_NotifyManager(f, CharacterOf(f, PlayerObject(self, slot)));
}

Array<int32_t> CentralManager_GetCollectedCounts(Frame& f, gref<CentralManager> self) {
  const int32_t count = self->playerCount;
  Array<int32_t> result = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), count);
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    const uint32_t character = CharacterOf(f, PlayerObject(self, i));
    // The new array starts at zero, so a player object without a character component reports 0. A
    // slot without a record raises in PlayerObject instead.
    if (stub::Object_op_Implicit(f, character)) {
      result->set(static_cast<uint32_t>(i), stub::PlayerCharacter_GetCollectedCount(f, character));
    }
  }
  return result;
}

// In mode 4 the players share one score, held by slot 0.
Array<int32_t> CentralManager_GetScores(Frame& f, gref<CentralManager> self) {
  Array<int32_t> result =
      managed::NewArray<int32_t>(SlotClass(f, kClassInt32), self->playerCount.get());
  // The array keeps one entry per player, but only the first is filled: three players sharing a
  // score of 50 give 50, 0, 0. At least one player is needed for that entry to exist.
  if (self->mode.get() == 4) {
    result->set(0, static_cast<int32_t>(Required(Record(self, 0))->score.get()));
    return result;
  }
  // Every slot below the player count must have its record by now, since a missing one raises and
  // no partial result is returned.
  for (int32_t i = 0; i < self->playerCount.get(); ++i) {
    result->set(static_cast<uint32_t>(i), static_cast<int32_t>(Required(Record(self, i))->score.get()));
  }
  return result;
}
