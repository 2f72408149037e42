// RendererGroupSwitch: shows one of three objects at a time and moves on to the next whenever
// an interval has passed on the engine clock scaled by the central manager's time factor.
#pragma once

#include "library.h"

struct RendererGroupSwitch {
  managed::EngineObject header;
  bref<Object> firstObject;   // 0x10: shown in phase 0
  bref<Object> secondObject;  // 0x14: phase 1
  bref<Object> thirdObject;   // 0x18: phase 2
  be<float> interval;         // 0x1C: scaled seconds between switches
  be<float> startTime;        // 0x20: lastSwitchTime after Restart
  be<int32_t> phase;          // 0x24: tested as unsigned
  be<float> lastSwitchTime;   // 0x28
};
GUEST_FIELD(RendererGroupSwitch, firstObject, 0x10);
GUEST_FIELD(RendererGroupSwitch, secondObject, 0x14);
GUEST_FIELD(RendererGroupSwitch, thirdObject, 0x18);
GUEST_FIELD(RendererGroupSwitch, interval, 0x1C);
GUEST_FIELD(RendererGroupSwitch, startTime, 0x20);
GUEST_FIELD(RendererGroupSwitch, phase, 0x24);
GUEST_FIELD(RendererGroupSwitch, lastSwitchTime, 0x28);
GUEST_SIZE(RendererGroupSwitch, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/renderer_group_switch.functions.inc"
#include "script/fragment.h"
