// CountdownBar: shows the time left of a fixed duration by shrinking its object along x.
#pragma once

#include "library.h"

struct CountdownBar {
  managed::EngineObject header;
  be<float> duration;       // 0x10: seconds, above 0
  be<float> elapsed;        // 0x14: frame time so far
  be<float> unreadSetting;  // 0x18: read by nothing
};
GUEST_FIELD(CountdownBar, duration, 0x10);
GUEST_FIELD(CountdownBar, elapsed, 0x14);
GUEST_SIZE(CountdownBar, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/countdown_bar.functions.inc"
#include "script/fragment.h"
