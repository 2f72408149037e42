// SpotPoolDriver: lets two free-point spawners share one pool of spots, the game objects of the
// level's goal bays gathered at start. It starts both spawners and, every frame while enabled,
// ticks each live one (slot 0 first) with a reference to the pool; a spawner empties the entry of
// the spot it takes and puts it back at its next turn, so the two never hold one spot. It stays
// enabled after start; the play start switches it on again, every other event off.
#pragma once

#include "library.h"

struct FreePointSpawner;

struct SpotPoolDriver {
  managed::EngineObject header;
  bref<ArrayOf<gref<FreePointSpawner>>> slots;  // 0x10: two spawners; the scene fills both
  bref<ArrayOf<gref<Object>>> spotPool;         // 0x14: the shared pool, built at start
};
GUEST_FIELD(SpotPoolDriver, slots, 0x10);
GUEST_FIELD(SpotPoolDriver, spotPool, 0x14);
GUEST_SIZE(SpotPoolDriver, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/spot_pool_driver.functions.inc"
#include "script/fragment.h"
