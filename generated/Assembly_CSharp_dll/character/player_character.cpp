// PlayerCharacter: construction, Start and its choice of strategy, the accessors, SetDerez, the
// forwarders to the input controller and the strategy, placement, the board row and the rule
// flags.
#include "character/player_character.h"

#include "effects/camera_rig.h"
#include "player/managed/math.h"
#include "character/player_character_ops.h"
#include "strategies/player_character_strategy_a.h"
#include "strategies/player_character_strategy_b.h"
#include "strategies/player_character_strategy_c.h"
#include "strategies/player_character_strategy_d.h"
#include "strategies/player_character_strategy_e.h"
#include "strategies/player_character_strategy_f.h"
#include "character/player_look.h"
#include "carriers/rotation_follower.h"
#include "rows/named_lookup_table.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_c.h"
#include "trackers/tracker_helper.h"

using namespace pc;

namespace {

// A strategy of a class whose construction is the owner's store alone.
uint32_t NewInlineStrategy(Frame& f, gref<PlayerCharacter> self, uint32_t class_slot) {
  // Typed here as the base class, but the slot decides the runtime class, and the virtual calls
  // made later through the strategy depend on it.
  const gref<PlayerCharacterStrategy> s =
      managed::New<PlayerCharacterStrategy>(SlotClass(f, class_slot));
  s->owner = self;
  return s.address;
}

// The strategy of a game mode (read unsigned: every value outside 0..6 takes mode 1's class).
uint32_t NewStrategy(Frame& f, gref<PlayerCharacter> self, int32_t mode) {
  // For example, -1 reads as 4294967295 and lands in the default branch together with 1 and 7.
  switch (static_cast<uint32_t>(mode)) {
    case 0:
    case 6: {
      // Classes D, E and F have constructors of their own, which receive the character; A, B and C
      // need nothing but the owner.
      const auto s = managed::New<PlayerCharacterStrategyD>(
          SlotClass(f, kClassPlayerCharacterStrategyD));
      stub::PlayerCharacterStrategyD_ctor(f, s, self);
      return s.address;
    }
    case 2:
      return NewInlineStrategy(f, self, kClassPlayerCharacterStrategyA);
    case 3: {
      const auto s = managed::New<PlayerCharacterStrategyE>(
          SlotClass(f, kClassPlayerCharacterStrategyE));
      stub::PlayerCharacterStrategyE_ctor(f, s, self);
      return s.address;
    }
    case 4: {
      const auto s = managed::New<PlayerCharacterStrategyF>(
          SlotClass(f, kClassPlayerCharacterStrategyF));
      fn::PlayerCharacterStrategyF_ctor(f, s, self);
      return s.address;
    }
    case 5:
      return NewInlineStrategy(f, self, kClassPlayerCharacterStrategyC);
    default:
      return NewInlineStrategy(f, self, kClassPlayerCharacterStrategyB);
  }
}

// The body child: its animation component, its renderers' materials in the player colour (the
// distinct materials kept in the body's look component when it has one), then hidden.
void TakeBody(Frame& f, gref<PlayerCharacter> self, uint32_t child) {
  self->bodyAnimation = gref<Object>(ComponentOn(f, child, kClassAnimation));
  const Array<gref<Object>> renderers(
      stub::GameObject_GetComponentsInChildren(f, child, SlotClass(f, kClassRenderer)));
  const ListRef materials = managed::NewListOf(SlotClass(f, kClassMaterial));
  for (uint32_t j = 0; j < renderers->length(); ++j) {
    // In the engine, reading a renderer's material gives that renderer its own instance, so the
    // colour set here stays off other objects sharing the original.
    const uint32_t material = stub::Renderer_get_material(f, renderers->at(j).address);
    const Colour colour = stub::CentralManager_GetPlayerColour(f, Manager(f), self->playerIndex);
    stub::Material_SetColor(f, material, SlotString(f, kPcBodyColourProperty), colour);
    // The list keeps each material once, in the order the renderers were found.
    if (!stub::List_Contains(f, materials, material)) {
      stub::List_Add(f, materials, material);
    }
  }
  const uint32_t body_object = GameObjectOf(f, self->bodyAnimation.get().address);
  const gref<PlayerLook> look(ComponentOn(f, body_object, kClassPlayerLook));
  // A body without a look component is still coloured; only the list of materials is dropped.
  if (Present(f, look.address)) {
    look->materials = Array<gref<Object>>(stub::List_ToArray(f, materials));
  }
  // Hidden last, because the engine's plain search through children skips inactive objects.
  stub::GameObject_SetActive(f, child, false);
}

// The marker: the scene's (or the one found by name), replaced by a copy in the player colour
// whose tracker follows the character's own helper.
void TakeMarker(Frame& f, gref<PlayerCharacter> self) {
  if (!Present(f, self->markerObject.get().address)) {
    self->markerObject = gref<Object>(stub::GameObject_Find(f, SlotString(f, kPcMarkerName)));
  }
  // With neither a preset marker nor one of that name in the scene, the character simply has no
  // marker and Start carries on.
  if (!Present(f, self->markerObject.get().address)) return;
  const uint32_t copy = managed::CastClass(
      stub::Object_Instantiate(f, self->markerObject.get().address), SlotClass(f, kClassGameObject));
  // From here the field means the copy. The colour and the tracker's helper below are set on it,
  // and the original marker keeps its look.
  self->markerObject = gref<Object>(copy);
  const uint32_t renderer = ComponentOn(f, copy, kClassRenderer);
  if (!renderer) managed::ThrowNullReference();
  const uint32_t material = stub::Renderer_get_material(f, renderer);
  const Colour player = stub::CentralManager_GetPlayerColour(f, Manager(f), self->playerIndex);
  // Only red, green and blue are the player's; the alpha is a fixed marker value, so the player
  // colour's own alpha is ignored.
  const Colour tint{player.r, player.g, player.b, SlotFloat(f, kPcMarkerAlpha)};
  stub::Material_SetColor(f, material, SlotString(f, kPcMarkerColourProperty), tint);
  const gref<TrackerC> tracker(ComponentOn(f, copy, kClassTrackerC));
  if (!tracker) managed::ThrowNullReference();
  // The helper comes from the character's own object, not from the copy, which is what ties the
  // marker to this character.
  tracker->Helper = gref<TrackerHelper>(ComponentBeside(f, self.address, kClassTrackerHelper));
}

}  // namespace

// --- Construction ---

void PlayerCharacter_cctor(Frame&) {}

// Sets the values that hold until Start runs. The rule flags and mode values are given arrays of
// their own for each character, so changing one character's entries leaves the others alone.
void PlayerCharacter_ctor(Frame& f, gref<PlayerCharacter> self) {
  self->pendingAction = kPcNoAction;
  self->livesLeft = kPcStartLives;
  self->tuningFloat = SlotFloat(f, kPcTuningFloat);
  self->ruleFlags = managed::NewArray<bool>(kPcRuleFlagCount);
  self->fadeValue = SlotFloat(f, kPcFadeValue);
  // A starting value only: Start replaces it with the input controller's hop rate.
  self->hopTiming = SlotFloat(f, kPcHopTiming);
  const Array<int32_t> values = managed::NewArray<int32_t>(kPcModeValueCount);
  for (int32_t i = 0; i < kPcModeValueCount; ++i) {
    // The mode values lie in consecutive slots, entry i at the first slot plus i, so their order
    // there is their order in the array.
    values->set(static_cast<uint32_t>(i), script::SlotInt(f, kPcModeValueData + i));
  }
  self->modeValues = values;
}

// --- Accessors ---

int32_t PlayerCharacter_GetCollectedCount(Frame& f, gref<PlayerCharacter> self) {
  // The list exists only once Start has got far enough to create it; before that, or when Start
  // stops early at a parented character, the count is 0.
  const ListRef list = self->collected;
  return list ? stub::List_get_Count(f, list) : 0;
}

// Reads the component Start stored, so a call before that, or on a character without a rotation
// follower, raises the null-reference exception.
bool PlayerCharacter_IsFlagComponentSet(Frame&, gref<PlayerCharacter> self) {
  const gref<RotationFollower> follower(self->flagComponent.get().address);
  if (!follower) managed::ThrowNullReference();
  return follower->Displaced;
}

// Looks the tracker up at each call. A missing tracker gives 0, which a caller cannot tell from a
// tracker whose index is 0.
int32_t PlayerCharacter_GetComponentValue(Frame& f, gref<PlayerCharacter> self) {
  const gref<TrackerA> tracker(ComponentBeside(f, self.address, kClassTrackerA));
  return tracker ? tracker->Index.get() : 0;
}

// --- Start ---

void PlayerCharacter_Start(Frame& f, gref<PlayerCharacter> self) {
  self->pendingAction = kPcNoAction;
  self->hasContact = false;
  const uint32_t own = TransformOf(f, self.address);
  // A character that sits under another object stops here with only the two fields above reset: it
  // gets no strategy, no list and no actions.
  if (stub::Transform_get_parent(f, own)) return;

  // The count is read once, which holds because the loop only hides children. Detaching them
  // inside the loop would shift the later indexes and skip some, so that waits for the loops
  // below.
  const int32_t children = stub::Transform_get_childCount(f, own);
  for (int32_t i = 0; i < children; ++i) {
    const uint32_t child_transform = stub::Transform_GetChild(f, TransformOf(f, self.address), i);
    const uint32_t child = GameObjectOf(f, child_transform);
    const StringRef name = stub::Object_get_name(f, child_transform);
    // Four names in consecutive slots, each leading to its own treatment. Children with other
    // names are left as they are, and if a name occurs twice the later child takes the field.
    if (stub::String_op_Equality(f, name, SlotString(f, kPcChildNames + 0))) {
      self->effectObjectA = gref<Object>(child);
      stub::GameObject_SetActive(f, child, false);
    } else if (stub::String_op_Equality(f, name, SlotString(f, kPcChildNames + 1))) {
      self->effectObjectB = gref<Object>(child);
      stub::GameObject_SetActive(f, child, false);
    } else if (stub::String_op_Equality(f, name, SlotString(f, kPcChildNames + 2))) {
      TakeBody(f, self, child);
    } else if (stub::String_op_Equality(f, name, SlotString(f, kPcChildNames + 3))) {
      self->altAnimation = gref<Object>(ComponentOn(f, child, kClassAnimation));
      stub::GameObject_SetActive(f, child, false);
    }
  }

  // Effects that were found are moved to the top of the scene, so they no longer follow the
  // character's transform or get hidden with it.
  for (const uint32_t effect : {self->effectObjectA.get().address,
                                self->effectObjectB.get().address}) {
    if (!Present(f, effect)) continue;
    stub::Transform_set_parent(f, ObjectTransform(f, effect), 0u);
    stub::GameObject_SetActive(f, effect, false);
  }
  // The animation children keep their parent: the parent of their parent is the character's
  // own transform, which has none here.
  for (const uint32_t animation : {self->bodyAnimation.get().address,
                                   self->altAnimation.get().address}) {
    if (!Present(f, animation)) continue;
    stub::Transform_set_parent(f, ParentOf(f, animation), 0u);
    stub::GameObject_SetActive(f, GameObjectOf(f, animation), false);
  }

  // Needs both the body and the first effect to be missing. The engine's equality also treats a
  // destroyed object as null.
  if (stub::Object_op_Equality(f, self->bodyAnimation.get().address, 0u) &&
      stub::Object_op_Equality(f, self->effectObjectA.get().address, 0u)) {
    const uint32_t fallback = stub::NamedLookupTable_Load(
        f, stub::NamedLookupTable_get_Instance(f), SlotString(f, kPcFallbackEffectName));
    // Both fields then hold the same object, so switching one effect on or off switches the other,
    // and a second effect found among the children is replaced. Coming after the detaching, the
    // fallback keeps the parent it was loaded with.
    self->effectObjectA = gref<Object>(fallback);
    stub::GameObject_SetActive(f, fallback, false);
    self->effectObjectB = gref<Object>(fallback);
  }

  // The registration: the manager keeps the callback (bound to the character's idle hook).
  stub::CentralManager_RegisterSceneObject(f, Manager(f),
                                           Action(f, self, kPcRegistrationMethod).address);

  self->savedCameraValue = RigOf(f)->targetC.get();

  self->tunedComponent = gref<Object>(ComponentBeside(f, self.address, kClassAudioSource));
  stub::AudioSource_set_volume(f, self->tunedComponent.get().address, SlotFloat(f, kPcTunedVolume));

  TakeMarker(f, self);

  // The carried flag is the Displaced flag of the character's rotation follower, which a
  // carrier's trigger sets while the character rides it.
  self->flagComponent = gref<Object>(ComponentBeside(f, self.address, kClassRotationFollower));
  const ListRef collected(
      managed::New<managed::List>(managed::ListClassOf(SlotClass(f, kClassGameObject))));
  // Room for the scene's collectibles is reserved at once, so the list need not grow while it
  // stays within that number. It still starts with a count of 0.
  stub::List_ctorWithCapacity(f, collected,
                              stub::CentralManager_GetCollectibleCount(f, Manager(f)));
  self->collected = collected;

  const gref<PlayerInputController> controller =
      gref<PlayerInputController>(ComponentBeside(f, self.address, kClassPlayerInputController));
  self->inputController = controller;
  // The controller is required: it supplies the hop rate, the player index and the model below.
  // Without it Start ends in an exception before the actions and the strategy exist.
  if (!controller) managed::ThrowNullReference();
  self->hopTiming = controller->hopRate.get();

  const Array<DelegateRef> actions =
      managed::NewArray<DelegateRef>(SlotClass(f, kClassCallback), kPcActionCount);
  // Action i is bound to method slot kPcActionMethods + i, so the slots and the action numbers
  // must keep the same order.
  for (int32_t i = 0; i < kPcActionCount; ++i) {
    actions->set(static_cast<uint32_t>(i), Action(f, self, kPcActionMethods + i));
  }
  self->actions = actions;

  const int32_t mode = fn::CentralManager_GetMode(f, Manager(f));
  // Stored before the strategy is built, whose constructor receives this character, and before the
  // slot registration below, which files the model under this index.
  self->playerIndex = controller->playerIndex.get();
  self->strategy = gref<PlayerCharacterStrategy>(NewStrategy(f, self, mode));
  stub::CentralManager_SetSlotObject(f, Manager(f), controller->model.get().address,
                                     self->playerIndex);
}

// --- SetDerez ---

void PlayerCharacter_SetDerez(Frame& f, gref<PlayerCharacter> self, gref<Object> model) {
  // Checked before anything changes, so a null model leaves the current body animation in place.
  if (!model) managed::ThrowNullReference();
  const Array<gref<Object>> renderers(
      stub::GameObject_GetComponentsInChildren(f, model.address, SlotClass(f, kClassRenderer)));
  // Covers all materials of each renderer, where TakeBody colours just the one that its material
  // property returns.
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    const Array<gref<Object>> materials(
        stub::Renderer_get_materials(f, renderers->at(i).address));
    for (uint32_t j = 0; j < materials->length(); ++j) {
      const uint32_t material = materials->at(j).address;
      // Materials without the colour property are passed over and keep their look.
      if (!stub::Material_HasProperty(f, material, SlotString(f, kPcBodyColourProperty))) continue;
      const Colour colour = stub::CentralManager_GetPlayerColour(f, Manager(f), self->playerIndex);
      stub::Material_SetColor(f, material, SlotString(f, kPcBodyColourProperty), colour);
    }
  }
  // From here the body animation is the new model's, and the one held before is no longer
  // reachable through this field.
  self->bodyAnimation = gref<Object>(ComponentOn(f, model.address, kClassAnimation));
}

// --- The strategy ---

void PlayerCharacter_StrategyTick(Frame& f, gref<PlayerCharacter> self) {
  // A tick goes to the strategy's round-start slot, and which code runs depends on the class Start
  // chose for the game mode.
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleRoundStart);
}

void PlayerCharacter_StrategyContact(Frame& f, gref<PlayerCharacter> self, gref<Object> object) {
  // A contact is delivered as a handover, with the touched object as its argument.
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleHandover, object);
}

void PlayerCharacter_ForwardToStrategy(Frame& f, gref<PlayerCharacter> self, uint32_t value) {
  // The plain value goes to the touch slot, a different operation from the contact above.
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleTouch, value);
}

// The two calls of strategy A's own operations: any other class raises the invalid-cast
// exception (a null strategy passes the cast and fails at the call).
void PlayerCharacter_ForwardToStrategyA(Frame& f, gref<PlayerCharacter> self) {
  // The cast comes first because the call below is bound directly to class A instead of going
  // through a virtual slot, so it must never receive another class.
  const uint32_t s = managed::CastClass(self->strategy.get().address,
                                        SlotClass(f, kClassPlayerCharacterStrategyA));
  stub::PlayerCharacterStrategyA_IsAuraOn(f, s);
}

void PlayerCharacter_StepStrategyA(Frame& f, gref<PlayerCharacter> self) {
  const uint32_t s = managed::CastClass(self->strategy.get().address,
                                        SlotClass(f, kClassPlayerCharacterStrategyA));
  stub::PlayerCharacterStrategyA_EndRush(f, s);
}

// --- Forwarders to the input controller and the effect component ---

void PlayerCharacter_AdjustControllerHopTiming(Frame& f, gref<PlayerCharacter> self, float delta) {
  // Passes a change relative to the current timing, whereas the next method passes the rate
  // itself. Neither writes this character's own hopTiming field.
  stub::PlayerInputController_AdjustHopTiming(f, OwnController(f, self), delta);
}

void PlayerCharacter_SetControllerHopTiming(Frame& f, gref<PlayerCharacter> self, float rate) {
  stub::PlayerInputController_SetHopTiming(f, OwnController(f, self), rate);
}

void PlayerCharacter_SetEffectComponentValue(Frame& f, gref<PlayerCharacter> self, float value) {
  const gref<EffectSettings> settings(ComponentBeside(f, self.address, kClassEffectSettings));
  // An object without the settings component is ignored silently, so callers need not check for
  // it.
  if (Present(f, settings.address)) settings->value = value;
}

// Does nothing, but has to exist: the callback that Start registers with the manager is bound to
// it.
void PlayerCharacter_IdleHook(Frame&, gref<PlayerCharacter>) {}

// --- Placement, board row and rule flags ---

void PlayerCharacter_PlaceAt(Frame& f, gref<PlayerCharacter> self, gref<Object> target) {
  const gref<PlayerInputController> controller = self->inputController;
  // A character without a controller is still placed; only the controller's part is left out.
  if (Present(f, controller.address)) {
    stub::PlayerInputController_PlaceCharacter(f, controller, target);
  }
  // Runs after the controller's own placement, so the target's position and rotation are what the
  // character ends up with.
  stub::Transform_set_position(f, TransformOf(f, self.address),
                               stub::Transform_get_position(f, TransformOf(f, target.address)));
  stub::Transform_set_rotation(f, TransformOf(f, self.address),
                               stub::Transform_get_rotation(f, TransformOf(f, target.address)));
  // The pivot is set after the character, since turning a parent also turns its children; this way
  // its final rotation equals the target's in either case.
  stub::Transform_set_rotation(f, TransformOf(f, self->pivot.get().address),
                               stub::Transform_get_rotation(f, TransformOf(f, target.address)));
}

// Takes a game object and hands on its transform, while PlaceAt expects a component such as the
// transform itself.
void PlayerCharacter_SnapToObject(Frame& f, gref<PlayerCharacter> self, gref<Object> target) {
  fn::PlayerCharacter_PlaceAt(f, self, gref<Object>(ObjectTransform(f, target.address)));
}

// The row: z plus the row offset plus the row bias, in double precision, truncated toward zero
// (saturating) into 32 bits.
void PlayerCharacter_UpdateBoardRow(Frame& f, gref<PlayerCharacter> self) {
  const float z = stub::Transform_get_position(f, TransformOf(f, self.address)).z;
  // Both additions are done before the single truncation. A sum of 7.9 gives row 7 and -0.5 gives
  // row 0, so sums between -1 and 1 share row 0.
  const double row = script::Widen(z) + script::Widen(SlotFloat(f, kPcRowOffset)) +
                     script::Widen(SlotFloat(f, kPcRowBias));
  self->boardRow = managed::SaturatingToInt32(row);
  // The row is stored first, so the strategy finds the new value when it reads boardRow. The call
  // is made on each update, even if the row has not changed.
  script::CallVirtual(f, StrategyOf(self), kSlotStrategyHandleRowReached);
}

// Clears the entries in place and keeps the array the constructor made, so other holders of that
// array see the flags go false too.
void PlayerCharacter_ClearFlags(Frame&, gref<PlayerCharacter> self) {
  for (uint32_t i = 0; i < self->ruleFlags->length(); ++i) self->ruleFlags->set(i, false);
}
