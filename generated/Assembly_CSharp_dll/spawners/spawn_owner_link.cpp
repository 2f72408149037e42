// SpawnOwnerLink: a copy that goes tells its spawner once, if the spawner still lives.
#include "spawners/spawn_owner_link.h"

#include "engine_stubs.h"
#include "spawners/tracked_copy_spawner.h"

void SpawnOwnerLink_ctor(Frame&, gref<SpawnOwnerLink>) {}

void SpawnOwnerLink_ReportGone(Frame& f, gref<SpawnOwnerLink> self) {
  const uint32_t owner = self->owner.raw;
  if (!stub::Object_op_Implicit(f, owner)) return;
  self->owner = gref<Object>();
  stub::TrackedCopySpawner_CopyRemoved(f, gref<TrackedCopySpawner>(owner));
}
