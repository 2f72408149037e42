// ScaleGrower: grows its object's local scale by a proportion per scaled second while the x of
// the scale is below a limit.
#pragma once

#include "library.h"

struct ScaleGrower {
  managed::EngineObject header;
  be<float> scaleLimit;  // 0x10: grows while the local scale's x is below this
  be<float> growthRate;  // 0x14: proportion added per second of scaled time
};
GUEST_FIELD(ScaleGrower, scaleLimit, 0x10);
GUEST_FIELD(ScaleGrower, growthRate, 0x14);
GUEST_SIZE(ScaleGrower, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/scale_grower.functions.inc"
#include "script/fragment.h"
