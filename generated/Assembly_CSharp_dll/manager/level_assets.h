// LevelAssets: the level-asset component the central manager makes from a resource on first use.
#pragma once

#include "library.h"

struct LevelAssets {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> entriesA;  // 0x10: each slot's model (a game object)
  bref<ArrayOf<gref<Object>>> entriesB;  // 0x14: each slot's goal-bay marker (a game object)
  bref<ArrayOf<gref<Object>>> entriesC;  // 0x18: each slot's material (levels 2 and 4)
  bref<Object> sceneObject;              // 0x1C: every scene index but 5
  bref<Object> scene5Object;             // 0x20: scene index 5
};
GUEST_FIELD(LevelAssets, entriesA, 0x10);
GUEST_FIELD(LevelAssets, entriesB, 0x14);
GUEST_FIELD(LevelAssets, entriesC, 0x18);
GUEST_FIELD(LevelAssets, sceneObject, 0x1C);
GUEST_FIELD(LevelAssets, scene5Object, 0x20);
GUEST_SIZE(LevelAssets, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/level_assets.functions.inc"
#include "script/fragment.h"
