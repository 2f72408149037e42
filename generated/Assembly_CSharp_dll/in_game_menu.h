// InGameMenu: the in-game menu. Not built yet: the operations the central manager calls.
#pragma once

#include "library.h"

struct InGameMenu;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "in_game_menu.functions.inc"
#include "script/fragment.h"
