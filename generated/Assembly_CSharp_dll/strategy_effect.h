// StrategyEffect: the effect component on a player character that the game-mode strategies find
// at every round start. It counts the items the character carries; Stop ends the carrying (the
// count goes back to 0).
#pragma once

#include "library.h"

struct StrategyEffect {
  managed::EngineObject header;
  be<int32_t> itemCount;  // 0x10: the items the character carries
};
GUEST_FIELD(StrategyEffect, itemCount, 0x10);
GUEST_SIZE(StrategyEffect, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategy_effect.functions.inc"
#include "script/fragment.h"
