// Leaderboards: the console's leaderboards. Not built yet: the score submission the central manager
// calls.
#pragma once

#include "library.h"

struct CentralManager;

struct Leaderboards;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/leaderboards.functions.inc"
#include "script/fragment.h"
