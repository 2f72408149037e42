// VariantDropSpawner: keeps at most one copy of entry 4 of the manager's slot set in play. While
// none is alive it counts down in scaled time; at the end it places a copy on a free carrier or
// at a random spot (by the manager's spawn placement), strips its spinner, publishes it as the
// computer players' variant target, gives it one of three variants (its TrackerA's Index, which
// the strategies read as the bonus value) with a matching tint, and names it as the bonus the
// strategies collect. The play start (listing the carriers) and the next round switch it on.
#pragma once

#include "library.h"

struct VariantDropSpawner {
  managed::EngineObject header;
  bref<Object> dropPrefab;       // 0x10: entry 4 of the manager's slot set, taken at start
  bref<Object> currentDrop;      // 0x14: the copy made last
  bref<managed::List> carriers;  // 0x18: the tagged objects, in the tag search's order
  be<float> spawnInterval;       // 0x1C: the countdown after each firing
  be<float> countdown;           // 0x20
};
GUEST_FIELD(VariantDropSpawner, dropPrefab, 0x10);
GUEST_FIELD(VariantDropSpawner, currentDrop, 0x14);
GUEST_FIELD(VariantDropSpawner, carriers, 0x18);
GUEST_FIELD(VariantDropSpawner, spawnInterval, 0x1C);
GUEST_FIELD(VariantDropSpawner, countdown, 0x20);
GUEST_SIZE(VariantDropSpawner, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/variant_drop_spawner.functions.inc"
#include "script/fragment.h"
