// RowEndItem: the part of a row item that the extra object of a stage takes over when the item is
// the last of its row. The rows read none of its fields.
#pragma once

#include "library.h"

struct RowEndItem {
  managed::EngineObject header;
};
GUEST_SIZE(RowEndItem, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/row_end_item.functions.inc"
#include "script/fragment.h"
