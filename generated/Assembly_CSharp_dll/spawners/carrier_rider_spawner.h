// CarrierRiderSpawner: from the third stage on keeps exactly one copy of entry 0 of the
// manager's slot set in play, made at once when none exists: on the first wide enough carrier at
// or below the x limit, as its child, or else at a fixed spot. The copy's patrol anchors and its
// mover's speed are set by where it was put, and the copy is published as the computer players'
// rider target. The play start switches it on; the round reset and the next round also destroy
// the live copy.
#pragma once

#include "library.h"

struct CarrierRiderSpawner {
  managed::EngineObject header;
  bref<Object> dropPrefab;       // 0x10: entry 0 of the manager's slot set, taken at start
  bref<managed::List> carriers;  // 0x14: the wide carriers, in the tag search's order
  bref<Object> currentDrop;      // 0x18: the copy made last
};
GUEST_FIELD(CarrierRiderSpawner, dropPrefab, 0x10);
GUEST_FIELD(CarrierRiderSpawner, carriers, 0x14);
GUEST_FIELD(CarrierRiderSpawner, currentDrop, 0x18);
GUEST_SIZE(CarrierRiderSpawner, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/carrier_rider_spawner.functions.inc"
#include "script/fragment.h"
