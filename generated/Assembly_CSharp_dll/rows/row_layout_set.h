// RowLayoutSet: one stage's layouts: entry i belongs to the row with sorted index i.
#pragma once

#include "library.h"

struct RowLayout;

// One stage's layouts: entry i belongs to the row with sorted index i.
struct RowLayoutSet {
  managed::EngineObject header;
  bref<ArrayOf<gref<RowLayout>>> Layouts;  // 0x10
  bbool ExtraEnabled;                      // 0x14
  uint8_t pad15[3];                        // 0x15
};
GUEST_FIELD(RowLayoutSet, Layouts, 0x10);
GUEST_FIELD(RowLayoutSet, ExtraEnabled, 0x14);
GUEST_SIZE(RowLayoutSet, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/row_layout_set.functions.inc"
#include "script/fragment.h"
