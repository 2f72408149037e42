// ButtonMapEntry: one engine button name and the button-word bit it drives.
#pragma once

#include "library.h"

struct ButtonMapEntry {
  Object header;
  bref<managed::String> name;  // 0x08
  be<int32_t> bit;             // 0x0C
};
GUEST_FIELD(ButtonMapEntry, name, 0x08);
GUEST_FIELD(ButtonMapEntry, bit, 0x0C);
GUEST_SIZE(ButtonMapEntry, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/button_map_entry.functions.inc"
#include "script/fragment.h"
