// BobbingMotion: moves its object up and down about the local position it had at start, with a
// wave of its own phase, which advances in the game's scaled time.
#pragma once

#include "library.h"

struct BobbingMotion {
  managed::EngineObject header;
  Vector3 startPosition;  // 0x10: local position captured at start
  be<float> amplitude;    // 0x1C
  be<float> phase;        // 0x20: radians, never wrapped
};
GUEST_FIELD(BobbingMotion, startPosition, 0x10);
GUEST_FIELD(BobbingMotion, amplitude, 0x1C);
GUEST_FIELD(BobbingMotion, phase, 0x20);
GUEST_SIZE(BobbingMotion, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/bobbing_motion.functions.inc"
#include "script/fragment.h"
