// VariantDropSpawner: the countdown stands while a copy is alive and restarts from spawnInterval
// after every firing, whether or not a copy was made. Placement 2 prefers a free carrier, 1 uses
// random spots only, other values draw (even: carrier); without a free carrier the copy always
// goes to a random spot. Variants 0, 1 and 2 tint every material of the copy's renderer by the
// engine's red, green and blue (the colours multiplied). The spawn placement is the manager's
// two-bit flag field.
#include "spawners/variant_drop_spawner.h"

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "strategies/player_character_strategy.h"
#include "spawners/spawner_placement.h"
#include "motion/spinner.h"
#include "trackers/tracker_a.h"

namespace {

// Keeps a single tinted drop in play, driven by currentDrop: Update waits while that object is
// alive, otherwise counts down and lets SpawnOne choose a place and store the new copy there.
// Update then reads the field back to see whether a copy was made, and only in that case
// publishes, tints and names it. The carrier list is filled by the refresh handler alone, so it
// must run before carriers can be used; until then the copies land at random spots. The remaining
// handlers just switch the updates on or off.
Colour VariantColour(Frame& f, int32_t variant) {
  switch (variant) {
    case 0:
      return stub::Color_get_red(f);
    case 1:
      return stub::Color_get_green(f);
    default:
      return stub::Color_get_blue(f);
  }
}

}  // namespace

void VariantDropSpawner_ctor(Frame& f, gref<VariantDropSpawner> self) {
  self->carriers = managed::NewListOf(SlotClass(f, kClassGameObject));
  self->spawnInterval = SlotFloat(f, kVdsDefaultInterval);
}

void VariantDropSpawner_Start(Frame& f, gref<VariantDropSpawner> self) {
  const gref<CentralManager> manager = Manager(f);
  // The mode is read only when the flag is set; without the flag the game object stays active in
  // every mode.
  if (fn::CentralManager_HasFlag(f, manager, script::SlotInt(f, kVdsChallengeFlag)) &&
      stub::CentralManager_GetMode(f, manager) != script::SlotInt(f, kVdsKeptMode)) {
    // There is no return here, so the template, the countdown and the listener registration below
    // are still set up for an object that was just switched off.
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
  }
  self->dropPrefab = gref<Object>(spawners::SlotSetEntry(f, script::SlotInt(f, kVdsTemplateEntry)));
  self->countdown = SlotFloat(f, kVdsStartCountdown);
  spawners::SetEnabled(f, self.address, false);
  spawners::RegisterListener(f, self.address);
}

void VariantDropSpawner_Update(Frame& f, gref<VariantDropSpawner> self) {
  // Nothing here clears currentDrop. Once the copy is destroyed the engine's truth test turns
  // false, and that alone lets the countdown go on.
  if (spawners::Alive(f, self->currentDrop.raw)) return;
  self->countdown = spawners::CountedDown(f, self->countdown);
  if (self->countdown > SlotFloat(f, kVdsSpawnThreshold)) return;
  fn::VariantDropSpawner_SpawnOne(f, self);
  // If the template was not alive, SpawnOne left the old dead reference in place, so this test
  // also covers a firing that made nothing.
  const uint32_t copy = self->currentDrop.raw;
  if (spawners::Alive(f, copy)) {
    AiTargets(f)->VariantAiTarget = gref<Object>(copy);
    fn::VariantDropSpawner_ApplyRandomVariant(f, self);
    stub::Object_set_name(f, copy, SlotString(f, kStrategyBonusName));
  }
  self->countdown = self->spawnInterval.get();
}

void VariantDropSpawner_SwitchOff1(Frame& f, gref<VariantDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void VariantDropSpawner_RefreshAndSwitchOn(Frame& f, gref<VariantDropSpawner> self) {
  fn::VariantDropSpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, true);
}
void VariantDropSpawner_SwitchOff2(Frame& f, gref<VariantDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
// Unlike RefreshAndSwitchOn, this keeps the list from the last refresh; carriers destroyed since
// then count as none and are skipped by the search.
void VariantDropSpawner_SwitchOn(Frame& f, gref<VariantDropSpawner> self) {
  spawners::SetEnabled(f, self.address, true);
}
void VariantDropSpawner_SwitchOff3(Frame& f, gref<VariantDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void VariantDropSpawner_SwitchOff4(Frame& f, gref<VariantDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}

void VariantDropSpawner_RefreshCarriers(Frame& f, gref<VariantDropSpawner> self) {
  spawners::ListTaggedCarriers(f, self->carriers);
}

void VariantDropSpawner_SpawnOne(Frame& f, gref<VariantDropSpawner> self) {
  if (!spawners::Alive(f, self->dropPrefab.raw)) return;
  const int32_t placement =
      fn::CentralManager_GetFlagField(f, Manager(f));
  if (placement == script::SlotInt(f, kVdsPlacementCarriers)) {
    fn::VariantDropSpawner_SpawnOnFreeCarrier(f, self);
  } else if (placement == script::SlotInt(f, kVdsPlacementSpots)) {
    fn::VariantDropSpawner_SpawnAtRandomSpot(f, self);
  } else if (stub::Random_Range(f, 0, script::SlotInt(f, kVdsChoiceRange)) % 2 == 0) {
    // The remainder decides: a draw of 4 tries a carrier, a draw of 3 goes straight to a random
    // spot.
    fn::VariantDropSpawner_SpawnOnFreeCarrier(f, self);
  } else {
    fn::VariantDropSpawner_SpawnAtRandomSpot(f, self);
  }
  // Done here, after the branches, so that the spinner goes whichever way the copy was placed.
  const uint32_t copy = self->currentDrop.raw;
  if (spawners::Alive(f, copy)) {
    stub::Object_Destroy(f, stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassSpinner)));
  }
}

void VariantDropSpawner_SpawnOnFreeCarrier(Frame& f, gref<VariantDropSpawner> self) {
  const ListRef carriers = self->carriers;
  if (!carriers) managed::ThrowNullReference();
  // A carrier counts as free only without a child. Since PlaceOnCarrier makes the copy a child, a
  // carrier stays taken for as long as the copy rides on it.
  const int32_t free = spawners::FirstFreeCarrier(f, carriers);
  if (free < 0) {
    fn::VariantDropSpawner_SpawnAtRandomSpot(f, self);
    return;
  }
  const uint32_t copy = spawners::PlainCopy(f, self->dropPrefab.raw);
  self->currentDrop = gref<Object>(copy);
  spawners::PlaceOnCarrier(f, copy, stub::List_get_Item(f, carriers, free),
                           spawners::SlotVector(f, kVdsCarrierOffset));
}

void VariantDropSpawner_SpawnAtRandomSpot(Frame& f, gref<VariantDropSpawner> self) {
  // The depth is the base plus a whole number whose upper bound is excluded: with a base of 2 and
  // bounds 0 and 3 it would be 2, 3 or 4.
  self->currentDrop = gref<Object>(spawners::CopyAt(
      f, self->dropPrefab.raw,
      spawners::RandomSpot(f, SlotFloat(f, kVdsSpotHeight), SlotFloat(f, kVdsSpotDepthBase),
                           script::SlotInt(f, kVdsDepthMin), script::SlotInt(f, kVdsDepthMax))));
}

void VariantDropSpawner_ApplyRandomVariant(Frame& f, gref<VariantDropSpawner> self) {
  const uint32_t copy = self->currentDrop.raw;
  const gref<TrackerA> variant(
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassStrategyBonusValue)));
  // A copy without this component gets neither a variant nor a tint, and no number is drawn.
  if (!spawners::Alive(f, variant.address)) return;
  const int32_t v = stub::Random_Range(f, 0, script::SlotInt(f, kVdsVariantCount));
  // Stored before the renderer is looked up, so a copy without a live renderer still carries its
  // variant and merely stays untinted.
  variant->Index = v;
  const uint32_t renderer = stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassRenderer));
  if (!spawners::Alive(f, renderer)) return;
  // The engine's materials getter gives this renderer its own instances, so the tint does not
  // spread to the template or to later copies.
  const gref<ArrayOf<gref<Object>>> materials(stub::Renderer_get_materials(f, renderer));
  if (!materials) managed::ThrowNullReference();
  const StringRef property = SlotString(f, kVdsColourProperty);
  for (uint32_t i = 0; i < materials->length(); ++i) {
    const uint32_t material = materials->at(i).address;
    // The product is taken channel by channel: a material of (0.8, 0.5, 0.2) under variant 0, red
    // (1, 0, 0), becomes (0.8, 0, 0). A material with nothing in the variant's channel therefore
    // turns black.
    const Colour tinted = stub::Color_op_Multiply(f, stub::Material_GetColor(f, material, property),
                                                  VariantColour(f, v));
    stub::Material_SetColor(f, material, property, tinted);
  }
}
