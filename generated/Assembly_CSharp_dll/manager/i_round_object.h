// IRoundObject: the round-object interface of the central manager's round registries: one operation
// per game-flow event.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/i_round_object.functions.inc"
#include "script/fragment.h"
