// GameSetupScreen: the screen on which a match is set up with option items. It applies and
// refreshes every item after each value step and in each pass of its window layout; a confirm of
// a human-count item while no computer player is left confirms the next screen at once; back
// leaves the set-up for the menus' scene instead of showing a previous screen.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct GameSetupScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(GameSetupScreen, 0x90);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/game_setup_screen.functions.inc"
#include "script/fragment.h"
