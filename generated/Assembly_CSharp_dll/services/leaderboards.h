// Leaderboards: the console's leaderboards as the central manager hands itself over for its
// scores. Which boards and which of the manager's values go there is not known, so a submission
// is logged and nothing is written (the ranking writer of the in-game displays writes the boards
// that are known); it stands in for the game's own leaderboard service.
#pragma once

#include "library.h"

struct CentralManager;

struct Leaderboards;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/leaderboards.functions.inc"
#include "script/fragment.h"
