// SpawnOwnerLink: the component on each copy of a tracked copy spawner that names the spawner
// that made it. When the copy goes (collected, destroyed with the spawner's other copies, or
// unloaded with the level) it reports its end to a spawner that is still there, so that the
// spawner's count of live copies falls and it can spawn again. A copy whose item is a child
// (the object a character takes) carries a second link on the item, which names no spawner: its
// end reports through the copy's own link, once.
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
