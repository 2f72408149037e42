// SimpleBackScreen: a menu screen whose confirm goes back as its back does and then plays the back
// sound once more.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct SimpleBackScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(SimpleBackScreen, 0x90);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/simple_back_screen.functions.inc"
#include "script/fragment.h"
