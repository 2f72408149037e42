// SpawnOwnerLink: the component on each copy of a tracked copy spawner that names the spawner
// that made it. When the copy goes (collected, destroyed with the spawner's other copies, or
// unloaded with the level) it reports its end to a spawner that is still there, so that the
// spawner's count of live copies falls and it can spawn again.
#pragma once

#include "library.h"

struct SpawnOwnerLink {
  managed::EngineObject header;
  bref<Object> owner;  // 0x10: the TrackedCopySpawner, or none on the template
};
GUEST_FIELD(SpawnOwnerLink, owner, 0x10);
GUEST_SIZE(SpawnOwnerLink, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/spawn_owner_link.functions.inc"
#include "script/fragment.h"
