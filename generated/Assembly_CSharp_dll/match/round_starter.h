// RoundStarter: puts the round of its scene in play when it starts (the central manager's game
// state 1, as its play start leaves it), for boards that have no count-in of their own: the
// stand-in boards of the game data.
#pragma once

#include "library.h"

struct RoundStarter {
  managed::EngineObject header;
};
GUEST_SIZE(RoundStarter, 0x10);

constexpr int32_t kRoundInPlay = 1;  // the manager's game state in play

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/round_starter.functions.inc"
#include "script/fragment.h"
