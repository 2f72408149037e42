// MenuMusicScreen: an item screen that makes the menu music fit the current scene every time it
// lays its items out (music 111 in scene 1, 112 in scene 0, none elsewhere); its back clears the
// manager's challenge flag and time limit before the base back.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct MenuMusicScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(MenuMusicScreen, 0x90);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/menu_music_screen.functions.inc"
#include "script/fragment.h"
