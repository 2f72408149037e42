// RowPrefabList: the prefabs of one row (or of one named purpose) of a theme.
#pragma once

#include "library.h"

// The prefabs of one row (or of one named purpose) of a theme.
struct RowPrefabList {
  managed::EngineObject header;
  bref<managed::List> Prefabs;  // 0x10: prefab objects
};
GUEST_FIELD(RowPrefabList, Prefabs, 0x10);
GUEST_SIZE(RowPrefabList, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/row_prefab_list.functions.inc"
#include "script/fragment.h"
