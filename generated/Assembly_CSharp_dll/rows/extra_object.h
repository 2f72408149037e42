// ExtraObject: the extra object of a stage's rows. The named object collector hands it the last
// item of every row (its RowEndItem); its first two fields are the prefab's own and are not read
// by the rows.
#pragma once

#include "library.h"

struct ExtraObject {
  managed::EngineObject header;
  uint8_t pad10[8];                 // 0x10: two fields of the prefab's own
  bref<managed::List> RowEndItems;  // 0x18: RowEndItems, one per row that handed one over
};
GUEST_FIELD(ExtraObject, RowEndItems, 0x18);
GUEST_SIZE(ExtraObject, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/extra_object.functions.inc"
#include "script/fragment.h"
