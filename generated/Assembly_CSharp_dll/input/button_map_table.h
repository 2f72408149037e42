// ButtonMapTable: the eight named buttons of a controller (plain class; base of InputSource).
#pragma once

#include "input/button_state.h"
#include "library.h"

struct ButtonMapEntry;

struct ButtonMapTable {
  Object header;
  bref<ArrayOf<gref<ButtonMapEntry>>> entries;  // 0x08
  ButtonState buttonState;                      // 0x0C: buttons at 0x14
  be<int32_t> sourceIndex;                      // 0x18
};
GUEST_FIELD(ButtonMapTable, entries, 0x08);
GUEST_FIELD(ButtonMapTable, buttonState, 0x0C);
GUEST_FIELD(ButtonMapTable, sourceIndex, 0x18);
GUEST_SIZE(ButtonMapTable, 0x1C);

constexpr int32_t kButtonMapEntries = 8;
constexpr int32_t kButtonMapLayouts = 2;  // the constructor layout and the alternate one

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/button_map_table.functions.inc"
#include "script/fragment.h"
