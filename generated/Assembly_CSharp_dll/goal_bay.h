// GoalBay: a goal a player character claims. Not built yet: the stubs the player character calls.
#pragma once

#include "library.h"

struct PlayerCharacter;
struct GoalBay;  // no field of it is read yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "goal_bay.functions.inc"
#include "script/fragment.h"
