// SteadyMover: moves its object at direction x speed, scaled by the central manager's time
// factor, so it slows, stops or speeds up with the game.
#pragma once

#include "library.h"

struct SteadyMover {
  managed::EngineObject header;
  Vector3 direction;  // 0x10
  be<float> speed;    // 0x1C
};
GUEST_FIELD(SteadyMover, direction, 0x10);
GUEST_FIELD(SteadyMover, speed, 0x1C);
GUEST_SIZE(SteadyMover, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/steady_mover.functions.inc"
#include "script/fragment.h"
