// RowLayout: how one row is filled in one stage (a plain record).
#pragma once

#include "library.h"

// How one row is filled in one stage (a plain record).
struct RowLayout {
  Object header;
  be<float> Spacing;        // 0x08
  be<float> RowSpeed;       // 0x0C
  be<int32_t> ItemCount;    // 0x10
  be<int32_t> PrefabIndex;  // 0x14
  be<int32_t> MarkedSlot;   // 0x18: 1-based; 0 for none
};
GUEST_FIELD(RowLayout, Spacing, 0x08);
GUEST_FIELD(RowLayout, MarkedSlot, 0x18);
GUEST_SIZE(RowLayout, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/row_layout.functions.inc"
#include "script/fragment.h"
