// TrackerC: a tracker behaviour driven by a TrackerHelper. Not built yet: the fields the player
// character writes and the stub it attaches a helper through.
#pragma once

#include "library.h"

struct TrackerHelper;

struct TrackerC {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  bref<TrackerHelper> helper;  // 0x1C
  be<int32_t> mode;            // 0x20: 1 after construction
};
GUEST_FIELD(TrackerC, helper, 0x1C);
GUEST_FIELD(TrackerC, mode, 0x20);
GUEST_SIZE(TrackerC, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "tracker_c.functions.inc"
#include "script/fragment.h"
