// Awards: the game's one entry point for granting a numbered award and for reporting one value.
// Both go on to the platform services; every call also writes a line to the engine's log.
#pragma once

#include "library.h"

struct Awards {
  Object header;  // no instance fields
};
GUEST_SIZE(Awards, 0x08);

struct AwardsStatics {
  bref<Awards> instance;  // 0x00: made by the static constructor, never replaced
};
GUEST_SIZE(AwardsStatics, 4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/awards.functions.inc"
#include "script/fragment.h"
