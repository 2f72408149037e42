// TimedRendererToggle: plays its parts as a looping flip-book on its own clock of frame time,
// showing the one part whose share of the cycle the time has reached.
#pragma once

#include "library.h"

struct TimedRendererToggle {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> parts;  // 0x10: the frames, game objects with renderers
  be<float> unreadSetting;            // 0x14: read by nothing
  be<uint32_t> unreadField;           // 0x18: read by nothing
  be<float> cycleTime;                // 0x1C
  be<int32_t> currentIndex;           // 0x20: the part shown last
};
GUEST_FIELD(TimedRendererToggle, parts, 0x10);
GUEST_FIELD(TimedRendererToggle, cycleTime, 0x1C);
GUEST_FIELD(TimedRendererToggle, currentIndex, 0x20);
GUEST_SIZE(TimedRendererToggle, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/timed_renderer_toggle.functions.inc"
#include "script/fragment.h"
