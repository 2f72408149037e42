// PlayerCharacterStrategyD: its constructor (the award points, the owner, and the three award
// objects loaded once so that a delivery finds them ready), up to three items carried, the
// delivery with its points and tinted award object, and the drop of the carried items at a death.
#include "strategies/player_character_strategy_d.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "character/effect_settings.h"
#include "manager/named_entry_list.h"
#include "rows/named_lookup_table.h"
#include "character/player_character.h"
#include "utility/ray_query_helpers.h"
#include "character/carry_indicator.h"
#include "strategies/tinted_colours.h"
#include "spawners/tracked_copy_spawner.h"

namespace {
uint32_t Effect(gref<PlayerCharacterStrategyD> self) { return self->effect.get().address; }
gref<PlayerCharacterStrategy> Base(gref<PlayerCharacterStrategyD> self) {
  return gref<PlayerCharacterStrategy>(self.address);
}
Vector3 OwnerPosition(Frame& f, gref<PlayerCharacterStrategyD> self) {
  return stub::Transform_get_position(
      f, stub::Component_get_transform(f, self->base.owner.get().address));
}
// The items carried: none without an effect component.
int32_t CarriedCount(Frame& f, uint32_t effect) {
  return strategy::Present(f, effect) ? gref<CarryIndicator>(effect)->Count.get() : 0;
}
// Row and finish: the turn state ended and the effect stopped.
void EndTurnAndStop(Frame& f, gref<PlayerCharacterStrategyD> self) {
  stub::PlayerCharacter_ClearAction(f, self->base.owner);
  fn::PlayerCharacterStrategyD_Stop(f, self);
}
// The award object's tint parts take the list of their colours times the player's colour.
void TintAward(Frame& f, gref<PlayerCharacterStrategyD> self, uint32_t award) {
  const uint32_t transform = stub::GameObject_get_transform(f, award);
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, transform); ++i) {
    const uint32_t child = stub::Transform_GetChild(f, transform, i);
    if (!strategy::Named(f, child, kStrategyDTintPartName)) continue;
    const gref<TintedColours> tint(stub::GameObject_GetComponent(
        f, stub::Component_get_gameObject(f, child), SlotClass(f, kClassStrategyDTint)));
    if (!strategy::Present(f, tint.address)) continue;
    const Array<Colour> colours =
        managed::NewArray<Colour>(SlotClass(f, kClassColour), tint->colours->length());
    for (uint32_t c = 0; c < tint->colours->length(); ++c) {
      const Colour player =
          fn::CentralManager_GetPlayerColour(f, Manager(f), self->base.owner->playerIndex);
      colours->set(c, stub::Color_op_Multiply(f, tint->colours->at(c), player));
    }
    tint->colours = colours;
  }
}
}  // namespace

void PlayerCharacterStrategyD_ctor(Frame& f, gref<PlayerCharacterStrategyD> self,
                                   gref<PlayerCharacter> owner) {
  const Array<int32_t> points = managed::NewArray<int32_t>(kStrategyDAwardCount);
  for (int32_t i = 0; i < kStrategyDAwardCount; ++i) {
    points->set(static_cast<uint32_t>(i), script::SlotInt(f, kStrategyDAwardPoints + i));
  }
  self->awardPoints = points;
  self->base.owner = owner;
  const gref<NamedLookupTable> table = stub::NamedLookupTable_get_Instance(f);
  for (int32_t i = 0; i < kStrategyDAwardCount; ++i) {
    stub::NamedLookupTable_Load(f, table, SlotString(f, kStrategyDAwardNames + i));
  }
}

// The common round start, then the level's item spawner from the central manager's entries (kept
// when there is no such entry).
void PlayerCharacterStrategyD_HandleRoundStart(Frame& f, gref<PlayerCharacterStrategyD> self) {
  self->effect = gref<Object>(strategy::RoundStart(f, Base(self)));
  const uint32_t entry = fn::NamedEntryList_FindByName(f, Manager(f)->namedEntries,
                                                       SlotString(f, kStrategyDDropTargetName));
  if (strategy::Present(f, entry)) {
    self->dropTarget = gref<Object>(
        stub::GameObject_GetComponent(f, entry, SlotClass(f, kClassTrackedCopySpawner)));
  }
}

void PlayerCharacterStrategyD_HandleRowReached(Frame& f, gref<PlayerCharacterStrategyD> self) {
  EndTurnAndStop(f, self);
}

void PlayerCharacterStrategyD_HandleFinish(Frame& f, gref<PlayerCharacterStrategyD> self) {
  EndTurnAndStop(f, self);
}

void PlayerCharacterStrategyD_HandleDeath(Frame& f, gref<PlayerCharacterStrategyD> self) {
  fn::PlayerCharacterStrategyD_DropCarried(f, self);
  EndTurnAndStop(f, self);
}

// A bonus (its mesh stays hidden), then (as the names may meet) an item: up to three carried, the
// third with its own sound; without an effect the item is taken silently.
void PlayerCharacterStrategyD_HandleHandover(Frame& f, gref<PlayerCharacterStrategyD> self,
                                             gref<Object> object) {
  if (!strategy::Present(f, object.address)) return;
  if (strategy::Named(f, object.address, kStrategyBonusName)) {
    strategy::TakeBonus(f, Base(self), object.address, false, true);
  }
  if (!strategy::Named(f, object.address, kStrategyItemName)) return;
  const uint32_t effect = Effect(self);
  if (strategy::Present(f, effect) &&
      gref<CarryIndicator>(effect)->Count.get() > kStrategyDItemLimit - 1) {
    strategy::PlaySound(f, Base(self), kStrategyFullSound);
    return;
  }
  strategy::TakeItemObject(f, object.address);
  if (!strategy::Present(f, effect)) return;
  stub::CarryIndicator_Activate(f, effect);
  const bool full = gref<CarryIndicator>(effect)->Count.get() == kStrategyDItemLimit;
  strategy::PlaySound(f, Base(self), full ? kStrategyThirdItemSound : kStrategyItemSound);
}

// A delivery of what is carried: its event and sound, the award object for the collected count,
// its points, and the stop. A collected count outside 1 to 3 has no award and no points, but the
// effect is still stopped and the respawn scheduled, so the character comes back into play.
void PlayerCharacterStrategyD_HandleGoalReached(Frame& f, gref<PlayerCharacterStrategyD> self,
                                                gref<Object>) {
  const int32_t carried = CarriedCount(f, Effect(self));
  if (carried > 0) {
    strategy::CountEvent(f, Base(self), kStrategyGoalEvent, carried);
    strategy::PlaySound(f, Base(self), kStrategyDeliverySoundBase + carried);
    const int32_t n = stub::PlayerCharacter_GetCollectedCount(f, self->base.owner);
    const bool known = n >= 1 && n <= kStrategyDAwardCount;
    uint32_t award = 0;
    if (known) {
      award = stub::NamedLookupTable_Spawn(f, stub::NamedLookupTable_get_Instance(f),
                                           SlotString(f, kStrategyDAwardNames + n - 1));
    }
    if (strategy::Present(f, award)) {
      stub::Transform_set_position(f, stub::GameObject_get_transform(f, award),
                                   OwnerPosition(f, self));
      const gref<EffectSettings> settings(
          stub::GameObject_GetComponent(f, award, SlotClass(f, kClassEffectSettings)));
      if (strategy::Present(f, settings.address)) {
        settings->value = SlotFloat(f, kStrategyDAwardDisplay);
      }
      TintAward(f, self, award);
    }
    if (known) {
      strategy::AddPoints(f, Base(self), self->awardPoints->at(static_cast<uint32_t>(n - 1)));
    }
    fn::PlayerCharacterStrategyD_Stop(f, self);
  } else {
    strategy::PlaySound(f, Base(self), kStrategyGoalSound);
  }
  strategy::ScheduleRespawn(f, Base(self), SlotFloat(f, kStrategyDGoalDelay));
}

void PlayerCharacterStrategyD_HandleRestart(Frame& f, gref<PlayerCharacterStrategyD> self) {
  strategy::Restart(f, Base(self), SlotFloat(f, kStrategyDRestartValue));
}

// Without an effect component there is nothing to stop: a raise here would leave a dying
// character's turn unended and its death unresolved, so it would never come back into play.
void PlayerCharacterStrategyD_Stop(Frame& f, gref<PlayerCharacterStrategyD> self) {
  strategy::Stop(f, Effect(self));
}

// One spawn per carried item: on a free carrier when the ground below the character is on the
// drop layer, else at a random spot. The count itself is left to the effect; without one nothing
// is carried and nothing drops.
void PlayerCharacterStrategyD_DropCarried(Frame& f, gref<PlayerCharacterStrategyD> self) {
  if (CarriedCount(f, Effect(self)) <= 0) return;
  const gref<TrackedCopySpawner> target(self->dropTarget.get().address);
  if (!strategy::Present(f, target.address)) return;
  const Vector3 direction{SlotFloat(f, kStrategyDDropDirection),
                          SlotFloat(f, kStrategyDDropDirection + 1),
                          SlotFloat(f, kStrategyDDropDirection + 2)};
  const bool hit = fn::RayQueryHelpers_RaycastMask10(f, OwnerPosition(f, self), direction,
                                                     SlotFloat(f, kStrategyDDropDistance));
  for (int32_t i = 0; i < CarriedCount(f, Effect(self)); ++i) {
    if (hit) {
      stub::TrackedCopySpawner_SpawnOnFreeCarrier(f, target);
    } else {
      stub::TrackedCopySpawner_SpawnAtRandomSpot(f, target);
    }
  }
}
