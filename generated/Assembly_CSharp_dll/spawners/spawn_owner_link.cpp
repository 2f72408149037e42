// SpawnOwnerLink: a copy that goes tells its spawner once, if the spawner still lives. A copy
// that holds its item as a child (the item a character takes and destroys) carries a link on the
// item as well: the item's link names no spawner and tells the link of the copy around it
// instead, so the copy's end is reported when its item goes, and the emptied copy goes too.
#include "spawners/spawn_owner_link.h"

#include "engine_stubs.h"
#include "spawners/tracked_copy_spawner.h"

namespace {

// The link's spawner told once: the link forgets it, so a later end of the same copy (its
// emptied holder destroyed) reports nothing more.
void TellOwner(Frame& f, gref<SpawnOwnerLink> link) {
  const uint32_t owner = link->owner.raw;
  if (!stub::Object_op_Implicit(f, owner)) return;
  link->owner = gref<Object>();
  stub::TrackedCopySpawner_CopyRemoved(f, gref<TrackedCopySpawner>(owner));
}

}  // namespace

void SpawnOwnerLink_ctor(Frame&, gref<SpawnOwnerLink>) {}

void SpawnOwnerLink_ReportGone(Frame& f, gref<SpawnOwnerLink> self) {
  if (self->owner.raw != 0u) {
    TellOwner(f, self);
    return;
  }
  const uint32_t parent =
      stub::Transform_get_parent(f, stub::Component_get_transform(f, self.address));
  if (!stub::Object_op_Implicit(f, parent)) return;
  const gref<SpawnOwnerLink> copy(
      stub::Component_GetComponent(f, parent, SlotClass(f, kClassSpawnOwnerLink)));
  if (!copy) return;
  TellOwner(f, copy);
  // The emptied holder goes with its item: left behind, it would stay a live drop that the
  // random drop spawner waits on, and the computer players' target, until the level ends.
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, parent));
}
