// ScalePulse: moves its object's local scale up and down between two bounds of its x, at a
// speed proportional to the distance between them, in scaled time.
#pragma once

#include "library.h"

struct ScalePulse {
  managed::EngineObject header;
  be<float> maxScale;        // 0x10: upper bound of the scale's x
  be<float> minScale;        // 0x14: lower bound
  be<float> pulseDirection;  // 0x18: the factor of each step: grow or shrink
};
GUEST_FIELD(ScalePulse, maxScale, 0x10);
GUEST_FIELD(ScalePulse, minScale, 0x14);
GUEST_FIELD(ScalePulse, pulseDirection, 0x18);
GUEST_SIZE(ScalePulse, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "motion/scale_pulse.functions.inc"
#include "script/fragment.h"
