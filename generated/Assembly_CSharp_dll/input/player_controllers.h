// PlayerControllers: the assignment of controllers to players, which the central manager and the
// join panel tell when the order of controllers or the number of human players changes. This port
// routes input by the manager's own controller table, so nothing further needs the notice: each
// operation logs what it was told and does nothing else.
#pragma once

#include "library.h"

struct PlayerControllers {
  Object header;  // no instance fields
};
GUEST_SIZE(PlayerControllers, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/player_controllers.functions.inc"
#include "script/fragment.h"
