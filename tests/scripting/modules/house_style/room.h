// Zandrel.Tests.Room: a plain class with a heater, which it warms through the library's stub of
// Heater::Warm and describes by one of the heater's names.
#pragma once

#include "heater.h"
#include "library.h"

struct Room {
  Object header;
  bref<Heater> heater;  // 0x08
  be<int32_t> visits;   // 0x0C
};
GUEST_FIELD(Room, heater, 0x08);
GUEST_FIELD(Room, visits, 0x0C);
GUEST_SIZE(Room, 0x10);

#define FN_LIBRARY kHouseStyle
#define FN_FRAGMENT "room.functions.inc"
#include "script/fragment.h"
