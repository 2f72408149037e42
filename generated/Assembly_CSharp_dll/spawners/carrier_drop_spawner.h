// CarrierDropSpawner: drops copies of the level's drop object onto small carriers, one at a time,
// the waiting times taken one after another from `delays`. A carrier is listed when its body or
// the first of its parts is narrow enough (twice when both are); a copy goes on the first listed
// carrier at or below the x limit and rides it as its child. Only the play start switches it on.
#pragma once

#include "library.h"

struct CarrierDropSpawner {
  managed::EngineObject header;
  bref<ArrayOf<float>> delays;   // 0x10: the waiting times; one element 0 unless the scene gives more
  bref<Object> dropPrefab;       // 0x14: entry 1 of the manager's slot set, taken at start
  bref<Object> currentDrop;      // 0x18: the copy dropped last
  bref<managed::List> carriers;  // 0x1C: the candidate carriers, in the order found
  be<int32_t> delayIndex;        // 0x20: the index of the current waiting time
  be<float> countdown;           // 0x24
};
GUEST_FIELD(CarrierDropSpawner, delays, 0x10);
GUEST_FIELD(CarrierDropSpawner, dropPrefab, 0x14);
GUEST_FIELD(CarrierDropSpawner, currentDrop, 0x18);
GUEST_FIELD(CarrierDropSpawner, carriers, 0x1C);
GUEST_FIELD(CarrierDropSpawner, delayIndex, 0x20);
GUEST_FIELD(CarrierDropSpawner, countdown, 0x24);
GUEST_SIZE(CarrierDropSpawner, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/carrier_drop_spawner.functions.inc"
#include "script/fragment.h"
