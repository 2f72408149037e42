// NamedLookupTable: the single loader of ready-made game objects by name. It keeps no table of its
// own: every load asks the engine's resource store, which is the only cache.
#pragma once

#include "library.h"

struct NamedLookupTable {
  Object header;
};
GUEST_SIZE(NamedLookupTable, 0x08);

struct NamedLookupTableStatics {
  bref<NamedLookupTable> instance;  // 0x00: made by the static constructor, never replaced
};
GUEST_SIZE(NamedLookupTableStatics, 4);

constexpr int32_t kNltPreloadCount = 17;  // the preload's loads, the first name twice

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/named_lookup_table.functions.inc"
#include "script/fragment.h"
