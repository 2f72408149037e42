// Zandrel.Tests.Heater: a plain class whose Warm raises its temperature up to a limit and counts
// how often it was warmed (at most three times).
#pragma once

#include "library.h"

struct Heater {
  Object header;
  be<float> temperature;  // 0x08
  be<int32_t> warmings;   // 0x0C
};
GUEST_FIELD(Heater, temperature, 0x08);
GUEST_FIELD(Heater, warmings, 0x0C);
GUEST_SIZE(Heater, 0x10);

struct HeaterStatics {
  be<int32_t> made;  // 0x00: heaters constructed
};
GUEST_SIZE(HeaterStatics, 4);

#define FN_LIBRARY kHouseStyle
#define FN_FRAGMENT "heater.functions.inc"
#include "script/fragment.h"
