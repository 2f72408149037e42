// FlipAnimation: flips between two objects at a fixed interval by showing the renderer of one and
// hiding that of the other.
#pragma once

#include "library.h"

struct FlipAnimation {
  managed::EngineObject header;
  bref<Object> firstObject;      // 0x10: shown in phase 0
  bref<Object> secondObject;     // 0x14: shown in phase 1
  bref<Object> unusedReference;  // 0x18: declared by the class, read by none of its code
  be<float> interval;            // 0x1C: seconds between two flips
  be<float> startTime;           // 0x20: the last flip's time after ResetTimer
  bbool running;                 // 0x24
  uint8_t pad25[3];
  be<int32_t> phase;        // 0x28: 0 shows the first object next, 1 the second
  be<float> lastFlipTime;   // 0x2C
};
GUEST_FIELD(FlipAnimation, firstObject, 0x10);
GUEST_FIELD(FlipAnimation, secondObject, 0x14);
GUEST_FIELD(FlipAnimation, interval, 0x1C);
GUEST_FIELD(FlipAnimation, startTime, 0x20);
GUEST_FIELD(FlipAnimation, running, 0x24);
GUEST_FIELD(FlipAnimation, phase, 0x28);
GUEST_FIELD(FlipAnimation, lastFlipTime, 0x2C);
GUEST_SIZE(FlipAnimation, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/flip_animation.functions.inc"
#include "script/fragment.h"
