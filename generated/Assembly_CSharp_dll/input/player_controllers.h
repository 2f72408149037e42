// PlayerControllers: the assignment of controllers to players. Not built yet: its static operations
// the central manager calls.
#pragma once

#include "library.h"

struct PlayerControllers;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/player_controllers.functions.inc"
#include "script/fragment.h"
