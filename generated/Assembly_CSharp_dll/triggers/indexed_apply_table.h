// IndexedApplyTable: two tables of looks (materials) for the two-state triggers, which it gives
// to a renderer as its shared material.
#pragma once

#include "library.h"

struct Renderer;

struct IndexedApplyTable {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> firstTable;   // 0x10: off-state looks, by variant
  bref<ArrayOf<gref<Object>>> secondTable;  // 0x14: on-state looks, by variant
};
GUEST_FIELD(IndexedApplyTable, firstTable, 0x10);
GUEST_FIELD(IndexedApplyTable, secondTable, 0x14);
GUEST_SIZE(IndexedApplyTable, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/indexed_apply_table.functions.inc"
#include "script/fragment.h"
