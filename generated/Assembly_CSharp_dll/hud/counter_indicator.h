// CounterIndicator: a player character's lives counter as up to three pairs of marks (pair one
// for 1 or more, two for 2 or more, three for 3 or more), redrawn only when the counter changes.
#pragma once

#include "library.h"

struct PlayerCharacter;

struct CounterIndicator {
  managed::EngineObject header;
  bref<PlayerCharacter> sourceCharacter;  // 0x10: null until SetSource
  bref<Object> firstMarkA;                // 0x14: pair one
  bref<Object> secondMarkA;               // 0x18: pair two
  bref<Object> thirdMarkA;                // 0x1C: pair three
  bref<Object> firstMarkB;                // 0x20
  bref<Object> secondMarkB;               // 0x24
  bref<Object> thirdMarkB;                // 0x28
  be<int32_t> shownCount;                 // 0x2C: what the marks show
};
GUEST_FIELD(CounterIndicator, sourceCharacter, 0x10);
GUEST_FIELD(CounterIndicator, firstMarkA, 0x14);
GUEST_FIELD(CounterIndicator, secondMarkA, 0x18);
GUEST_FIELD(CounterIndicator, thirdMarkA, 0x1C);
GUEST_FIELD(CounterIndicator, firstMarkB, 0x20);
GUEST_FIELD(CounterIndicator, secondMarkB, 0x24);
GUEST_FIELD(CounterIndicator, thirdMarkB, 0x28);
GUEST_FIELD(CounterIndicator, shownCount, 0x2C);
GUEST_SIZE(CounterIndicator, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/counter_indicator.functions.inc"
#include "script/fragment.h"
