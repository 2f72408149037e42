// Spinner: turns its object every frame about y by speed x frame time (not the game's time
// factor), with fixed turns about x and z.
#pragma once

#include "library.h"

struct Spinner {
  managed::EngineObject header;
  be<float> speed;  // 0x10: degrees per second about y
};
GUEST_FIELD(Spinner, speed, 0x10);
GUEST_SIZE(Spinner, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/spinner.functions.inc"
#include "script/fragment.h"
