// IntervalSpawner: while the game runs, places a copy of its prefab every interval of scaled
// time on a random one of its spawn points, at a fixed height, switches the copy on and hands
// its IntervalSpawnTarget a value from the point's IntervalSpawnPoint. It never removes what it
// placed. IntervalSpawnTarget and IntervalSpawnPoint are the two small components it reads and
// writes: a value holder on the copy and a factor on a spawn point.
#pragma once

#include "library.h"

struct IntervalSpawner {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> SpawnPoints;  // 0x10: game objects; scene data
  bref<Object> Prefab;                      // 0x14: the object copied; scene data
  be<float> Interval;                       // 0x18: seconds of scaled time between placements
  be<float> Timer;                          // 0x1C: countdown to the next placement
};
GUEST_FIELD(IntervalSpawner, SpawnPoints, 0x10);
GUEST_FIELD(IntervalSpawner, Prefab, 0x14);
GUEST_FIELD(IntervalSpawner, Interval, 0x18);
GUEST_FIELD(IntervalSpawner, Timer, 0x1C);
GUEST_SIZE(IntervalSpawner, 0x20);

// The component on a placed copy that the spawner enables and gives its value.
struct IntervalSpawnTarget {
  managed::EngineObject header;
  be<float> Value;  // 0x10
};
GUEST_FIELD(IntervalSpawnTarget, Value, 0x10);
GUEST_SIZE(IntervalSpawnTarget, 0x14);

// The component on a spawn point: the factor of the value its copies get.
struct IntervalSpawnPoint {
  managed::EngineObject header;
  be<float> Factor;  // 0x10
};
GUEST_FIELD(IntervalSpawnPoint, Factor, 0x10);
GUEST_SIZE(IntervalSpawnPoint, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/interval_spawner.functions.inc"
#include "script/fragment.h"
