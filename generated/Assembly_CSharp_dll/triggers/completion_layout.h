// CompletionLayout: the cell values of the two trigger rows of the completion counter (scene data).
#pragma once

#include "library.h"

struct CompletionLayout {
  Object header;
  bref<ArrayOf<int32_t>> FirstCells;   // 0x08
  bref<ArrayOf<int32_t>> SecondCells;  // 0x0C
};
GUEST_FIELD(CompletionLayout, FirstCells, 0x08);
GUEST_FIELD(CompletionLayout, SecondCells, 0x0C);
GUEST_SIZE(CompletionLayout, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/completion_layout.functions.inc"
#include "script/fragment.h"
