// NamedObjectCollector: sets up the moving rows of a level (plain class).
#pragma once

#include "library.h"

struct RowLayoutSet;
struct RowTheme;
struct TrackerHelper;

struct NamedObjectCollector {
  Object header;
  // Build uses it for item MarkedSlot - 1: a MarkedSlot of 3 replaces item 2, and 0 gives -1,
  // which matches no item.
  bref<Object> MarkedSlotPrefab;                 // 0x08
  bref<Object> ExtraPrefab;                      // 0x0C
  bref<RowTheme> Theme;                          // 0x10
  // Sorted by increasing z; a row's index here also picks its prefab list and its layout, so the
  // three orders must agree.
  bref<ArrayOf<gref<TrackerHelper>>> Rows;       // 0x14
  bref<ArrayOf<gref<RowLayoutSet>>> LayoutSets;  // 0x18
  // Indexes LayoutSets directly, so Collect or Refresh must set it before Build reads a layout.
  be<int32_t> StageIndex;                        // 0x1C
};
GUEST_FIELD(NamedObjectCollector, MarkedSlotPrefab, 0x08);
GUEST_FIELD(NamedObjectCollector, ExtraPrefab, 0x0C);
GUEST_FIELD(NamedObjectCollector, Theme, 0x10);
GUEST_FIELD(NamedObjectCollector, Rows, 0x14);
GUEST_FIELD(NamedObjectCollector, LayoutSets, 0x18);
GUEST_FIELD(NamedObjectCollector, StageIndex, 0x1C);
GUEST_SIZE(NamedObjectCollector, 0x20);

// Only the initial size: Collect stores a new array as long as the rows it found.
constexpr int32_t kCollectorRowSlots = 11;
constexpr int32_t kCollectorLayoutSlots = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/named_object_collector.functions.inc"
#include "script/fragment.h"
