// RandomDropSpawner: keeps at most one copy of the level's drop object in play. While none is
// alive and the gate is open (the manager's gate count not below its player count) it counts
// down in scaled time; at the end it drops a copy at a random spot, publishes it as the computer
// players' shared target and strips its patrol. Play start and next round switch it on, each with
// a fresh countdown; the other events switch it off.
#pragma once

#include "library.h"

struct RandomDropSpawner {
  managed::EngineObject header;
  bref<Object> dropPrefab;   // 0x10: entry 1 of the manager's slot set, taken at start
  bref<Object> currentDrop;  // 0x14: the copy dropped last
  be<float> respawnDelay;    // 0x18: what the countdown restarts from
  be<float> countdown;       // 0x1C
};
GUEST_FIELD(RandomDropSpawner, dropPrefab, 0x10);
GUEST_FIELD(RandomDropSpawner, currentDrop, 0x14);
GUEST_FIELD(RandomDropSpawner, respawnDelay, 0x18);
GUEST_FIELD(RandomDropSpawner, countdown, 0x1C);
GUEST_SIZE(RandomDropSpawner, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/random_drop_spawner.functions.inc"
#include "script/fragment.h"
