// XLimitDestroyer: removes its own game object once it, or the row item tracked on it, has
// moved beyond a world x limit (strictly greater). The tracked component is the object's
// TrackerA, found at start.
#pragma once

#include "library.h"

struct XLimitDestroyer {
  managed::EngineObject header;
  bref<Object> trackedComponent;  // 0x10: the own object's TrackerA, or none
  be<float> xLimit;               // 0x14
};
GUEST_FIELD(XLimitDestroyer, trackedComponent, 0x10);
GUEST_FIELD(XLimitDestroyer, xLimit, 0x14);
GUEST_SIZE(XLimitDestroyer, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/x_limit_destroyer.functions.inc"
#include "script/fragment.h"
