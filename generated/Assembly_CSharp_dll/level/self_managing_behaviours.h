// Three behaviours that manage their own game object: SelfDeactivator switches it off when it
// wakes, TimedSelfDestruct destroys it once its lifetime in scaled time has run out, and
// RandomRelocator moves it to a random cell (x -5..4, one of RowRange rows from RowOffset) every
// interval of scaled time.
#pragma once

#include "library.h"

struct SelfDeactivator {
  managed::EngineObject header;
};
GUEST_SIZE(SelfDeactivator, 0x10);

struct TimedSelfDestruct {
  managed::EngineObject header;
  be<float> Lifetime;  // 0x10: seconds of scaled time left; scene data
};
GUEST_FIELD(TimedSelfDestruct, Lifetime, 0x10);
GUEST_SIZE(TimedSelfDestruct, 0x14);

struct RandomRelocator {
  managed::EngineObject header;
  be<float> Timer;      // 0x10: scaled seconds to the next move
  be<float> Interval;   // 0x14: the reload of Timer
  be<int32_t> RowRange; // 0x18: rows the object may land on
  be<float> RowOffset;  // 0x1C: z of the first row
};
GUEST_FIELD(RandomRelocator, Timer, 0x10);
GUEST_FIELD(RandomRelocator, Interval, 0x14);
GUEST_FIELD(RandomRelocator, RowRange, 0x18);
GUEST_FIELD(RandomRelocator, RowOffset, 0x1C);
GUEST_SIZE(RandomRelocator, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/self_managing_behaviours.functions.inc"
#include "script/fragment.h"
