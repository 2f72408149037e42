// CountdownTimer: the level's round clock. It gives the central manager's remaining time its
// start value and, while running, lowers it every frame by the game-scaled frame time.
#pragma once

#include "library.h"

struct CountdownTimer {
  managed::EngineObject header;
  be<float> startTime;  // 0x10: game-scaled seconds
  bbool running;        // 0x14
  uint8_t pad15[3];     // 0x15
};
GUEST_FIELD(CountdownTimer, startTime, 0x10);
GUEST_FIELD(CountdownTimer, running, 0x14);
GUEST_SIZE(CountdownTimer, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/countdown_timer.functions.inc"
#include "script/fragment.h"
