// CompletionCounter: counts the collected cells of a collect-everything round.
#pragma once

#include "library.h"

struct CompletionLayout;

struct CompletionCounter {
  managed::EngineObject header;
  bref<Object> FirstContainer;                    // 0x10
  bref<Object> SecondContainer;                   // 0x14
  bref<ArrayOf<gref<CompletionLayout>>> Layouts;  // 0x18: the manager reads its length
  be<int32_t> LayoutIndex;                        // 0x1C
  be<int32_t> Total;                              // 0x20
  be<int32_t> Collected;                          // 0x24
};
GUEST_FIELD(CompletionCounter, FirstContainer, 0x10);
GUEST_FIELD(CompletionCounter, SecondContainer, 0x14);
GUEST_FIELD(CompletionCounter, Layouts, 0x18);
GUEST_FIELD(CompletionCounter, LayoutIndex, 0x1C);
GUEST_FIELD(CompletionCounter, Total, 0x20);
GUEST_FIELD(CompletionCounter, Collected, 0x24);
GUEST_SIZE(CompletionCounter, 0x28);

// Cell values: 0 hits, 1 collected, 2 to 4 collectible; above 4 (or negative) handed on as 0.
constexpr int32_t kCompletionLastCell = 4;
constexpr int32_t kCompletionBonusPerUnit = 10;
constexpr int32_t kCompletionBonusPlayer = 0;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/completion_counter.functions.inc"
#include "script/fragment.h"
