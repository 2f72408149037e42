// FlaggedSubmenuScreen: a one-shot menu screen: its first confirm opens the current item's target
// and spends the screen, which from then on ignores confirm and back (selection and steps still
// work).
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct FlaggedSubmenuScreen {
  MenuScreen base;
  bbool confirmed;  // 0x90: set by the first confirm, never cleared
  uint8_t pad91[3];
};
GUEST_FIELD(FlaggedSubmenuScreen, confirmed, 0x90);
GUEST_SIZE(FlaggedSubmenuScreen, 0x94);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/flagged_submenu_screen.functions.inc"
#include "script/fragment.h"
