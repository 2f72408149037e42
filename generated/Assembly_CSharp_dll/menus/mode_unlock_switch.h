// ModeUnlockSwitch: a behaviour between the menu screens that hides its own object, in one of
// its two ways after unlocking the second lockable kind of the mode selection in the central
// manager's settings (nothing is saved here).
#pragma once

#include "library.h"

struct ModeUnlockSwitch {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(ModeUnlockSwitch, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/mode_unlock_switch.functions.inc"
#include "script/fragment.h"
