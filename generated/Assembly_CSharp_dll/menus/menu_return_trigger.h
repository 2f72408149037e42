// MenuReturnTrigger: a behaviour whose one operation has the central manager take the game back
// to the menu scene.
#pragma once

#include "library.h"

struct MenuReturnTrigger {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(MenuReturnTrigger, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_return_trigger.functions.inc"
#include "script/fragment.h"
