// RowTheme: a theme: entry i is the prefab list of the row with sorted index i.
#pragma once

#include "library.h"

struct RowPrefabList;

// A theme: entry i is the prefab list of the row with sorted index i.
struct RowTheme {
  managed::EngineObject header;
  bref<ArrayOf<gref<RowPrefabList>>> PrefabLists;  // 0x10
};
GUEST_FIELD(RowTheme, PrefabLists, 0x10);
GUEST_SIZE(RowTheme, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/row_theme.functions.inc"
#include "script/fragment.h"
