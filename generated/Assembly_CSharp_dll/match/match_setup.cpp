// MatchSetup: the slot, spawn point and input source of every player. A lone player (outside
// mode 4) starts at spawn point 0; otherwise slot i starts at spawn point i + 1. Mode 4 plays
// two players who both read slot 0's controller; mode 5 with flag 0x80 plays four, three of them
// computer players. The last `computer players` slots are computer players, but slot 0 always
// keeps its controller. In mode 5 every player carries a copy of the set-up's attachment (the
// object of the first marker behaviour on the set-up's object or its children).
#include "match/match_setup.h"

#include "character/carry_indicator.h"  // the particle animator's colour operations
#include "carriers/rotation_follower.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "level/index_holder.h"
#include "input/input_source_registry.h"
#include "looks/mesh_swapper.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "trackers/tracker_helper.h"

namespace {

constexpr int32_t kFlagChallenge = 0x80;
constexpr int32_t kFlagSinglePlayer = 1;

uint32_t Component(Frame& f, uint32_t game_object, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot));
}
bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// A loaded resource copied with the single-argument instantiate; the copy must be a game object.
uint32_t CopyOfResource(Frame& f, uint32_t name_slot) {
  const uint32_t resource = stub::Resources_Load(f, SlotString(f, name_slot));
  return managed::CastClass(stub::Object_Instantiate(f, resource), SlotClass(f, kClassGameObject));
}

bool NameIs(Frame& f, uint32_t object, uint32_t name_slot) {
  return stub::String_op_Equality(f, stub::Object_get_name(f, object), SlotString(f, name_slot));
}

// The renderers of a player object and its children, in the engine's order.
gref<ArrayOf<gref<Object>>> RenderersOf(Frame& f, uint32_t player) {
  const gref<ArrayOf<gref<Object>>> all(
      stub::GameObject_GetComponentsInChildren(f, player, SlotClass(f, kClassRenderer)));
  if (!all) managed::ThrowNullReference();
  return all;
}

void HideHiddenParts(Frame& f, uint32_t player) {
  const auto renderers = RenderersOf(f, player);
  for (uint32_t k = 0; k < renderers->length(); ++k) {
    const uint32_t r = renderers->at(k).address;
    if (NameIs(f, stub::Component_get_gameObject(f, r), kMsHiddenPart)) {
      stub::Renderer_set_enabled(f, r, false);
    }
  }
}

// The attachment template: the first marker behaviour on the set-up's object or its children, in
// the engine's order; 0 when there is none.
uint32_t AttachmentTemplate(Frame& f, gref<MatchSetup> self) {
  const gref<ArrayOf<gref<Object>>> found(stub::GameObject_GetComponentsInChildren(
      f, stub::Component_get_gameObject(f, self.address), SlotClass(f, kClassMarkerBehaviour)));
  if (!found) managed::ThrowNullReference();
  return found->length() == 0 ? 0 : found->at(0).address;
}

// The colour keys of the particle animator on `part`, each multiplied component by component
// with the slot's palette colour, written back whole.
void KeyColoursBySlot(Frame& f, gref<MatchSetup> self, uint32_t part, int32_t slot) {
  const uint32_t animator = Component(f, part, kClassParticleAnimator);
  const gref<ArrayOf<Colour>> keys(stub::ParticleAnimator_get_colorAnimation(f, animator));
  if (!keys) managed::ThrowNullReference();
  Array<Colour> keyed =
      managed::NewArray<Colour>(SlotClass(f, kClassColour), static_cast<int32_t>(keys->length()));
  for (uint32_t k = 0; k < keyed->length(); ++k) {
    const Colour key = keys->at(k);
    const Colour entry = self->Palette.get()->at(static_cast<uint32_t>(slot));
    keyed->set(k, Colour{key.r * entry.r, key.g * entry.g, key.b * entry.b, key.a * entry.a});
  }
  stub::ParticleAnimator_set_colorAnimation(f, animator, keyed.address);
}

Vector3 SlotVector(Frame& f, uint32_t x_slot) {
  return Vector3{SlotFloat(f, x_slot), SlotFloat(f, x_slot + 1), SlotFloat(f, x_slot + 2)};
}

// A copy of the attachment template's object on the player, at the attachment offset, shown.
void Attach(Frame& f, uint32_t attachment, uint32_t player_transform) {
  const uint32_t copy = managed::CastClass(
      stub::Object_InstantiateAt(f, stub::Component_get_gameObject(f, attachment),
                                 SlotVector(f, kMsAttachPosition), stub::Quaternion_get_identity(f)),
      SlotClass(f, kClassGameObject));
  const uint32_t copy_transform = stub::GameObject_get_transform(f, copy);
  stub::Transform_set_parent(f, copy_transform, player_transform);
  stub::Transform_set_localPosition(f, copy_transform, SlotVector(f, kMsAttachOffset));
  stub::GameObject_SetActive(f, copy, true);
}

DelegateRef ManagerOperation(Frame& f, gref<CentralManager> manager, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), manager.address,
                              SlotWord(f, method_slot));
}

}  // namespace

void MatchSetup_ctor(Frame& f, gref<MatchSetup> self) {
  self->SpawnPoints = gref<ArrayOf<gref<Object>>>(
      managed::NewArray(SlotClass(f, kClassTransform), kMatchSpawnPoints));
  self->Palette = managed::NewArray<Colour>(SlotClass(f, kClassColour), kMatchSlots);
}

void MatchSetup_Ignore(Frame&, gref<MatchSetup>) {}

// Prepare: the spawn group is the first child of the behaviour's parent; spawn points 1 to 4
// are then ordered by world x (positions move between the points, the entries keep their
// objects and rotations), so that slot 0 starts leftmost.
void MatchSetup_Prepare(Frame& f, gref<MatchSetup> self) {
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const uint32_t group = stub::Transform_GetChild(f, stub::Transform_get_parent(f, own), 0);
  for (int32_t k = 0; k < stub::Transform_get_childCount(f, group); ++k) {
    self->SpawnPoints.get()->set(static_cast<uint32_t>(k),
                                 gref<Object>(stub::Transform_GetChild(f, group, k)));
  }
  const uint32_t copy = CopyOfResource(f, kMsTrackerPointsResource);
  self->TrackerPoints = gref<ArrayOf<gref<Object>>>(
      managed::NewArray(SlotClass(f, kClassTransform), kMatchSlots));
  const uint32_t copy_transform = stub::GameObject_get_transform(f, copy);
  for (int32_t k = 0; k < stub::Transform_get_childCount(f, copy_transform); ++k) {
    self->TrackerPoints.get()->set(static_cast<uint32_t>(k),
                                   gref<Object>(stub::Transform_GetChild(f, copy_transform, k)));
  }
  const gref<ArrayOf<gref<Object>>> points = self->SpawnPoints;
  for (uint32_t i = 1; i < self->TrackerPoints.get()->length(); ++i) {
    for (uint32_t j = i; j < points->length(); ++j) {
      const uint32_t a = points->at(i).address;
      const uint32_t b = points->at(j).address;
      const Vector3 pa = stub::Transform_get_position(f, a);
      const Vector3 pb = stub::Transform_get_position(f, b);
      if (pa.x > pb.x) {
        stub::Transform_set_position(f, a, pb);
        stub::Transform_set_position(f, b, pa);
      }
    }
  }
  stub::GameObject_SetActive(f, self->PlayerTemplate.raw, false);
  const gref<CentralManager> manager = Manager(f);
  stub::CentralManager_RegisterRoundObject(f, manager, self.as<Object>());
  fn::MatchSetup_SetCurrent(f, self);
}

void MatchSetup_SetCurrent(Frame& f, gref<MatchSetup> setup) {
  script::Statics<MatchSetupStatics>(f, SlotClass(f, kClassMatchSetup))->Current =
      setup.as<Object>();
}

void MatchSetup_SpawnPlayers(Frame& f, gref<MatchSetup> self) {
  const gref<CentralManager> manager = Manager(f);
  fn::CentralManager_SetPalette(f, manager, self->Palette.get());
  int32_t count = stub::CentralManager_GetPlayerCount(f, manager);
  if (stub::CentralManager_GetMode(f, manager) == 5 &&
      fn::CentralManager_HasFlag(f, manager, kFlagChallenge)) {
    count = 4;
    fn::CentralManager_SetPlayerCount(f, manager, 4);
    fn::CentralManager_SetComputerPlayers(f, manager, 3);
  }
  const int32_t mode = stub::CentralManager_GetMode(f, manager);
  if (mode == 4) {
    count = 2;
    fn::CentralManager_ClearFlag(f, manager, kFlagSinglePlayer);
  }
  // The attachment template stays hidden; mode 5 gives every player a copy of it.
  const uint32_t attachment = AttachmentTemplate(f, self);
  if (Live(f, attachment)) {
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, attachment), false);
  }
  const gref<ArrayOf<gref<Object>>> points = self->SpawnPoints;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t point = points->at(static_cast<uint32_t>(i)).address;
    if (mode == 4 || static_cast<uint32_t>(count) > 1u) {
      point = points->at(static_cast<uint32_t>(i + 1)).address;
    }
    const uint32_t player = managed::CastClass(
        stub::Object_InstantiateAt(f, self->PlayerTemplate.raw, stub::Transform_get_position(f, point),
                                   stub::Quaternion_get_identity(f)),
        SlotClass(f, kClassGameObject));
    int32_t ai = stub::CentralManager_GetComputerPlayers(f, manager);
    const gref<PlayerInputController> controller(
        Component(f, player, kClassPlayerInputController));
    if (Live(f, controller.address)) controller->playerIndex = mode == 4 ? 0 : i;

    const uint32_t player_transform = stub::GameObject_get_transform(f, player);
    if (mode == 5 && Live(f, attachment)) Attach(f, attachment, player_transform);
    gref<TrackerHelper> tracker(Component(f, player, kClassTrackerHelper));
    if (!Live(f, tracker.address)) {
      tracker = gref<TrackerHelper>(
          stub::GameObject_AddComponent(f, player, SlotClass(f, kClassTrackerHelper)));
      tracker->Waypoints = gref<ArrayOf<gref<Object>>>(
          managed::NewArray(SlotClass(f, kClassTransform), 2));
      tracker->Waypoints.get()->set(0, gref<Object>(player_transform));
      tracker->Speed = SlotFloat(f, kMsTrackerSpeed);
      tracker->ArrivalDistance = SlotFloat(f, kMsTrackerArrival);
      tracker->Reverse = false;
      tracker->ScalingMode = 0;
    }
    const gref<ArrayOf<gref<Object>>> tracker_points = self->TrackerPoints;
    if (Live(f, tracker.address) && tracker_points &&
        static_cast<uint32_t>(i) < tracker_points->length()) {
      tracker->Waypoints.get()->set(1, tracker_points->at(static_cast<uint32_t>(i)));
    }

    const gref<PlayerCharacter> character(Component(f, player, kClassPlayerCharacter));
    if (static_cast<uint32_t>(ai) >= static_cast<uint32_t>(count)) ai = count - 1;
    if (Live(f, character.address)) {
      character->respawnPoint = gref<Object>(point);
      character->playerIndex = i;
      character->spawnIndex = i;
      character->resetPoint = points->at(0);
    }
    const gref<ArrayOf<int32_t>> controllers = manager->controllerOfSlot;
    if (!controllers) managed::ThrowNullReference();
    const int32_t pad = controllers->at(static_cast<uint32_t>(i));
    const gref<InputSourceRegistry> registry = stub::InputSourceRegistry_get_Instance(f);
    if (ai >= count - i) {
      fn::InputSourceRegistry_MakeComputerSource(f, registry, pad, character.as<Object>());
    } else {
      stub::InputSourceRegistry_ResetSource(f, registry, pad);
    }

    const uint32_t marker = CopyOfResource(f, kMsMarkerResource);
    stub::Transform_set_position(f, stub::GameObject_get_transform(f, marker),
                                 stub::Vector3_get_zero(f));
    stub::GameObject_SetActive(f, marker, false);
    if (mode != 5 && mode != 6) {
      const uint32_t follower = CopyOfResource(f, kMsFollowerResource);
      const uint32_t follower_transform = stub::GameObject_get_transform(f, follower);
      stub::Transform_set_parent(f, follower_transform, player_transform);
      stub::Transform_set_localPosition(f, follower_transform, stub::Vector3_get_zero(f));
    }
    fn::MatchSetup_DressPlayer(f, self, player, i);
    // The template is kept inactive, so its copies start inactive: each player is switched on
    // once it is fully set up, so that its behaviours wake with their slot written and the
    // manager's level start finds it among the active tagged objects.
    stub::GameObject_SetActive(f, player, true);
  }
  // The two start-up delays count updates, not seconds: the timers are not time-based, so each
  // update of the set-up's object takes one step off. The level start runs at the second update
  // after spawning, the start of play at the fourth.
  const uint32_t own = stub::Component_get_gameObject(f, self.address);
  fn::DelayedCall_Start(f, gref<Object>(own), ManagerOperation(f, manager, kMsLevelStartMethod),
                        SlotFloat(f, kMsLevelStartDelay), false);
  fn::DelayedCall_Start(f, gref<Object>(own), ManagerOperation(f, manager, kMsPlayStartMethod),
                        SlotFloat(f, kMsPlayStartDelay), false);
}

// The player's look for the level: the slot's material in levels 2 and 4, the palette colour in
// levels 5 and 6 (on the materials, or on the colour-key part's particle colours), the slot's
// model elsewhere; the hidden part is switched off in every level.
void MatchSetup_DressPlayer(Frame& f, gref<MatchSetup> self, uint32_t player, int32_t slot) {
  const gref<CentralManager> manager = Manager(f);
  const int32_t level = fn::CentralManager_GetSceneIndex(f, manager);
  if (level == 4 || level == 2) {
    const uint32_t main = Component(f, player, kClassRenderer);
    if (!Live(f, main)) return;
    stub::Renderer_set_material(f, main,
                                fn::CentralManager_GetLoadedEntryC(f, manager, slot).address);
    const auto renderers = RenderersOf(f, player);
    for (uint32_t k = 0; k < renderers->length(); ++k) {
      const uint32_t r = renderers->at(k).address;
      const uint32_t go = stub::Component_get_gameObject(f, r);
      if (NameIs(f, go, kMsHiddenPart)) stub::Renderer_set_enabled(f, r, false);
      if (NameIs(f, go, kMsBodyPart)) {
        stub::Renderer_set_material(f, r,
                                    fn::CentralManager_GetLoadedEntryC(f, manager, slot).address);
      }
    }
    return;
  }
  if (level == 5 || level == 6) {
    const auto renderers = RenderersOf(f, player);
    for (uint32_t k = 0; k < renderers->length(); ++k) {
      const uint32_t r = renderers->at(k).address;
      const uint32_t go = stub::Component_get_gameObject(f, r);
      if (NameIs(f, go, kMsHiddenPart)) {
        stub::Renderer_set_enabled(f, r, false);
        continue;
      }
      if (NameIs(f, go, kMsColourKeyPart)) {
        KeyColoursBySlot(f, self, go, slot);
        continue;
      }
      const uint32_t material = stub::Renderer_get_material(f, r);
      const StringRef property = SlotString(f, kMsColourProperty);
      if (!stub::Material_HasProperty(f, material, property)) continue;
      const Colour entry = self->Palette.get()->at(static_cast<uint32_t>(slot));
      const Colour colour{entry.r, entry.g, entry.b, SlotFloat(f, kMsColourAlpha)};
      stub::Material_SetColor(f, material, property, colour);
      const gref<ArrayOf<gref<Object>>> materials(stub::Renderer_get_materials(f, r));
      if (!materials) managed::ThrowNullReference();
      if (materials->length() < 2) continue;
      const Colour tint{SlotFloat(f, kMsTint), SlotFloat(f, kMsTint + 1), SlotFloat(f, kMsTint + 2),
                        SlotFloat(f, kMsTint + 3)};
      for (uint32_t m = 1; m < materials->length(); ++m) {
        stub::Material_SetColor(f, materials->at(m).address, property,
                                Colour{colour.r * tint.r, colour.g * tint.g, colour.b * tint.b,
                                       colour.a * tint.a});
      }
    }
    return;
  }
  const gref<PlayerInputController> controller(Component(f, player, kClassPlayerInputController));
  if (!Live(f, controller.address)) return;
  // A level without the slot's model (its assets not loaded yet): the template's model stays, as
  // without a controller, rather than a clone of nothing that would leave the player switched off.
  const uint32_t slot_model = fn::CentralManager_GetLoadedEntryA(f, manager, slot).address;
  if (!Live(f, slot_model)) return;
  const uint32_t model =
      managed::CastClass(stub::Object_Instantiate(f, slot_model), SlotClass(f, kClassGameObject));
  const uint32_t old_swapper = controller->meshSwapper.get().address;
  const uint32_t model_transform = stub::GameObject_get_transform(f, model);
  stub::Transform_set_parent(
      f, model_transform,
      stub::Transform_get_parent(f, stub::Component_get_transform(f, old_swapper)));
  const uint32_t old_model = stub::Component_get_gameObject(f, old_swapper);
  stub::Object_Destroy(f, old_model);
  controller->meshSwapper = gref<MeshSwapper>(Component(f, model, kClassMeshSwapper));
  controller->model = gref<Object>(model);
  // The player's carried-object follower turns the model with the carrier: where it turned the
  // model destroyed here, it turns the replacement (a carrier's turn of a destroyed model would
  // raise on every carried frame).
  const gref<RotationFollower> follower(Component(f, player, kClassRotationFollower));
  if (Live(f, follower.address) && follower->TurnedObject.raw == old_model) {
    follower->TurnedObject = gref<Object>(model);
  }
  stub::Transform_set_localPosition(f, model_transform, stub::Vector3_get_zero(f));
  HideHiddenParts(f, player);
}
