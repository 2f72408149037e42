// GatedSubmenuScreen: a menu screen whose confirm and back do nothing while the title's notice
// suspends input; otherwise confirm opens the current item's target and back shows the previous
// screen.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct GatedSubmenuScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(GatedSubmenuScreen, 0x90);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/gated_submenu_screen.functions.inc"
#include "script/fragment.h"
