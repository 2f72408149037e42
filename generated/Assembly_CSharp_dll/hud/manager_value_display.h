// ManagerValueDisplay: shows a value of the central manager that belongs to no player as digit
// objects from the left, with the digit rule of PlayerValueDisplay.
#pragma once

#include "library.h"

struct ManagerValueDisplay {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> slots;       // 0x10
  bref<Object> blank;                      // 0x14
  bref<ArrayOf<gref<Object>>> digitLooks;  // 0x18
};
GUEST_FIELD(ManagerValueDisplay, slots, 0x10);
GUEST_FIELD(ManagerValueDisplay, blank, 0x14);
GUEST_FIELD(ManagerValueDisplay, digitLooks, 0x18);
GUEST_SIZE(ManagerValueDisplay, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/manager_value_display.functions.inc"
#include "script/fragment.h"
