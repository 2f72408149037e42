// RandomSpawner: creates copies of a prefab at randomly chosen spawn points; an attempt spawns
// only when an engine value exceeds a threshold, and the spawner stops after maxSpawns copies.
#pragma once

#include "library.h"

struct RandomSpawner {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> spawnPoints;  // 0x10: game objects; an entry may be empty
  bref<Object> prefab;                      // 0x14
  be<uint32_t> maxSpawns;                   // 0x18
  be<uint32_t> spawnCount;                  // 0x1C
};
GUEST_FIELD(RandomSpawner, spawnPoints, 0x10);
GUEST_FIELD(RandomSpawner, prefab, 0x14);
GUEST_FIELD(RandomSpawner, maxSpawns, 0x18);
GUEST_FIELD(RandomSpawner, spawnCount, 0x1C);
GUEST_SIZE(RandomSpawner, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/random_spawner.functions.inc"
#include "script/fragment.h"
