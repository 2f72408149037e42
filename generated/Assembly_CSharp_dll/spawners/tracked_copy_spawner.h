// TrackedCopySpawner: keeps up to maxCopies copies of the level's drop object alive, one per
// expiry of a countdown in scaled time, on a free carrier or at a random spot by the manager's
// spawn placement. It remembers every copy it made (its round-complete handler destroys them
// all); liveCount counts the copies made less those whose owner link reported them gone.
// Strategy D also calls its two spawn operations directly, several times in a row.
#pragma once

#include "library.h"

struct TrackedCopySpawner {
  managed::EngineObject header;
  bref<Object> dropPrefab;        // 0x10: entry 1 of the manager's slot set, taken at start
  bref<managed::List> carriers;   // 0x14: the tagged objects, in the tag search's order
  bref<managed::List> copies;     // 0x18: every copy since the last DestroyAllCopies
  be<float> spawnInterval;        // 0x1C: the countdown after each spawn attempt
  be<int32_t> maxCopies;          // 0x20: cap on liveCount
  be<float> scatterDepth;         // 0x24: upper end (less a margin) of a random spot's depth
  be<float> countdown;            // 0x28
  be<int32_t> liveCount;          // 0x2C: +1 per spawn, -1 per CopyRemoved
};
GUEST_FIELD(TrackedCopySpawner, dropPrefab, 0x10);
GUEST_FIELD(TrackedCopySpawner, carriers, 0x14);
GUEST_FIELD(TrackedCopySpawner, copies, 0x18);
GUEST_FIELD(TrackedCopySpawner, spawnInterval, 0x1C);
GUEST_FIELD(TrackedCopySpawner, maxCopies, 0x20);
GUEST_FIELD(TrackedCopySpawner, scatterDepth, 0x24);
GUEST_FIELD(TrackedCopySpawner, countdown, 0x28);
GUEST_FIELD(TrackedCopySpawner, liveCount, 0x2C);
GUEST_SIZE(TrackedCopySpawner, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/tracked_copy_spawner.functions.inc"
#include "script/fragment.h"
