// FreePointSpawner: keeps one copy of a prefab of the level's slot set in play at a time, on a
// random free point of a point array that several spawners share. A point in use is emptied in
// the shared array until its spawner gives it back at its next placement, so no two spawners
// share a point; a point whose goal bay is closed is not free. The owner of the shared array
// calls Tick every frame.
#pragma once

#include "library.h"

struct FreePointSpawner {
  managed::EngineObject header;
  bref<Object> CurrentPoint;              // 0x10: the point of the current copy
  bref<Object> Instance;                  // 0x14: the current copy
  bref<Object> Prefab;                    // 0x18: from the slot set at start
  bref<ArrayOf<float>> RespawnDelays;     // 0x1C: seconds of scaled time; scene data
  be<int32_t> PrefabSlot;                 // 0x20: index into the slot set (0 to 4); scene data
  be<int32_t> PointIndex;                 // 0x24: index of CurrentPoint; -1 = no point taken
  be<float> Timer;                        // 0x28: countdown to the next placement
  be<int32_t> DelayIndex;                 // 0x2C: the delay last loaded into Timer
};
GUEST_FIELD(FreePointSpawner, CurrentPoint, 0x10);
GUEST_FIELD(FreePointSpawner, Instance, 0x14);
GUEST_FIELD(FreePointSpawner, Prefab, 0x18);
GUEST_FIELD(FreePointSpawner, RespawnDelays, 0x1C);
GUEST_FIELD(FreePointSpawner, PrefabSlot, 0x20);
GUEST_FIELD(FreePointSpawner, PointIndex, 0x24);
GUEST_FIELD(FreePointSpawner, Timer, 0x28);
GUEST_FIELD(FreePointSpawner, DelayIndex, 0x2C);
GUEST_SIZE(FreePointSpawner, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/free_point_spawner.functions.inc"
#include "script/fragment.h"
