// TimeFactorToggle: flips the central manager's time factor between two values while button
// 0x80 of input source 0 or 1 is down.
#pragma once

#include "library.h"

struct TimeFactorToggle {
  managed::EngineObject header;
  bbool toggled;  // 0x10: the first value was set last
  uint8_t pad11[3];
};
GUEST_FIELD(TimeFactorToggle, toggled, 0x10);
GUEST_SIZE(TimeFactorToggle, 0x14);

constexpr int32_t kTimeFactorToggleButton = 0x80;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/time_factor_toggle.functions.inc"
#include "script/fragment.h"
