// TrackedCopySpawner: the countdown runs only below the cap and only while enabled; every attempt
// restarts it from spawnInterval, whether or not a copy was made. Placement 2 uses carriers only,
// 1 random spots only, any other value draws one of the two (even: carrier); a copy meant for a
// carrier goes to a random spot when none is free, except under placement 2. Every copy's owner
// link is pointed at the spawner, so that the copy reports its end.
#include "spawners/tracked_copy_spawner.h"

#include "manager/central_manager.h"
#include "manager/central_manager_ops.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "spawners/spawn_owner_link.h"
#include "spawners/spawner_placement.h"

namespace {

bool BelowCap(gref<TrackedCopySpawner> self) { return self->liveCount < self->maxCopies; }

int32_t Placement(Frame& f) {
  return fn::CentralManager_GetFlagField(f, Manager(f));
}

// The copy is kept: its owner link names the spawner (the template must carry one), it is
// switched on and the collection holds it. The template is the board's regular template as
// well, which the board keeps switched off; a copy left off would never be seen or taken, and
// its link would never report its end.
void Keep(Frame& f, gref<TrackedCopySpawner> self, uint32_t copy) {
  const gref<SpawnOwnerLink> link(
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassSpawnOwnerLink)));
  if (!link) managed::ThrowNullReference();
  link->owner = gref<Object>(self.address);
  stub::GameObject_SetActive(f, copy, true);
  stub::List_Add(f, self->copies, copy);
}

}  // namespace

void TrackedCopySpawner_ctor(Frame& f, gref<TrackedCopySpawner> self) {
  self->carriers = managed::NewListOf(SlotClass(f, kClassGameObject));
  self->copies = managed::NewListOf(SlotClass(f, kClassGameObject));
  self->spawnInterval = SlotFloat(f, kTcsDefaultInterval);
  self->maxCopies = script::SlotInt(f, kTcsDefaultMaxCopies);
  self->scatterDepth = SlotFloat(f, kTcsDefaultScatterDepth);
}

void TrackedCopySpawner_Start(Frame& f, gref<TrackedCopySpawner> self) {
  self->dropPrefab =
      gref<Object>(spawners::SlotSetEntry(f, script::SlotInt(f, kTcsTemplateEntry)));
  self->countdown = SlotFloat(f, kTcsStartCountdown);
  fn::TrackedCopySpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, false);
  spawners::RegisterListener(f, self.address);
}

void TrackedCopySpawner_Update(Frame& f, gref<TrackedCopySpawner> self) {
  if (!BelowCap(self)) return;
  self->countdown = spawners::CountedDown(f, self->countdown);
  if (self->countdown > SlotFloat(f, kTcsSpawnThreshold)) return;
  fn::TrackedCopySpawner_SpawnOne(f, self);
  self->countdown = self->spawnInterval.get();
}

void TrackedCopySpawner_SwitchOff1(Frame& f, gref<TrackedCopySpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void TrackedCopySpawner_RefreshAndSwitchOn(Frame& f, gref<TrackedCopySpawner> self) {
  fn::TrackedCopySpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, true);
}
void TrackedCopySpawner_ClearAndSwitchOff(Frame& f, gref<TrackedCopySpawner> self) {
  fn::TrackedCopySpawner_DestroyAllCopies(f, self);
  spawners::SetEnabled(f, self.address, false);
}
void TrackedCopySpawner_SwitchOff2(Frame& f, gref<TrackedCopySpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void TrackedCopySpawner_SwitchOff3(Frame& f, gref<TrackedCopySpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void TrackedCopySpawner_SwitchOff4(Frame& f, gref<TrackedCopySpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}

void TrackedCopySpawner_CopyRemoved(Frame&, gref<TrackedCopySpawner> self) {
  self->liveCount = static_cast<int32_t>(static_cast<uint32_t>(self->liveCount.get()) - 1u);
}

void TrackedCopySpawner_DestroyAllCopies(Frame& f, gref<TrackedCopySpawner> self) {
  cm::ForEachInList(f, self->copies, [&](uint32_t copy) {
    if (!spawners::IsNone(f, copy)) stub::Object_Destroy(f, copy);
  });
  stub::List_Clear(f, self->copies);
}

void TrackedCopySpawner_RefreshCarriers(Frame& f, gref<TrackedCopySpawner> self) {
  spawners::ListTaggedCarriers(f, self->carriers);
}

void TrackedCopySpawner_SpawnOne(Frame& f, gref<TrackedCopySpawner> self) {
  if (!spawners::Alive(f, self->dropPrefab.raw)) return;
  const int32_t placement = Placement(f);
  if (placement == script::SlotInt(f, kTcsPlacementCarriers)) {
    fn::TrackedCopySpawner_SpawnOnFreeCarrier(f, self);
  } else if (placement == script::SlotInt(f, kTcsPlacementSpots)) {
    fn::TrackedCopySpawner_SpawnAtRandomSpot(f, self);
  } else if (stub::Random_Range(f, 0, script::SlotInt(f, kTcsChoiceRange)) % 2 == 0) {
    fn::TrackedCopySpawner_SpawnOnFreeCarrier(f, self);
  } else {
    fn::TrackedCopySpawner_SpawnAtRandomSpot(f, self);
  }
}

void TrackedCopySpawner_SpawnOnFreeCarrier(Frame& f, gref<TrackedCopySpawner> self) {
  const ListRef carriers = self->carriers;
  if (!BelowCap(self) || !spawners::Alive(f, self->dropPrefab.raw) || !carriers) return;
  const int32_t free = spawners::FirstFreeCarrier(f, carriers);
  if (free < 0) {
    if (Placement(f) != script::SlotInt(f, kTcsPlacementCarriers)) {
      fn::TrackedCopySpawner_SpawnAtRandomSpot(f, self);
    }
    return;
  }
  self->liveCount = static_cast<int32_t>(static_cast<uint32_t>(self->liveCount.get()) + 1u);
  const uint32_t copy = spawners::PlainCopy(f, self->dropPrefab.raw);
  spawners::PlaceOnCarrier(f, copy, stub::List_get_Item(f, carriers, free),
                           spawners::SlotVector(f, kTcsCarrierOffset));
  spawners::RemoveCarrierStrip(f, copy);
  Keep(f, self, copy);
}

void TrackedCopySpawner_SpawnAtRandomSpot(Frame& f, gref<TrackedCopySpawner> self) {
  if (!BelowCap(self) || !spawners::Alive(f, self->dropPrefab.raw)) return;
  self->liveCount = static_cast<int32_t>(static_cast<uint32_t>(self->liveCount.get()) + 1u);
  const float x = spawners::RandomSpotX(f);
  const float depth_end = script::ToSingle(script::Widen(self->scatterDepth) -
                                           script::Widen(SlotFloat(f, kTcsDepthMargin)));
  const float z = stub::Random_RangeFloat(f, SlotFloat(f, kTcsDepthStart), depth_end);
  const Vector3 at{x, SlotFloat(f, kTcsSpotHeight), z};
  const uint32_t copy = spawners::CopyAt(f, self->dropPrefab.raw, at);
  spawners::RemoveGroundStrip(f, copy);
  Keep(f, self, copy);
}
