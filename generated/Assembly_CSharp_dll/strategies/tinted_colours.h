// TintedColours: a part of an award object whose colour list a delivery tints in the player's
// colour. It holds the list only; strategy D reads it and gives it a new one.
#pragma once

#include "library.h"

struct TintedColours {
  managed::EngineObject header;
  bref<ArrayOf<Colour>> colours;  // 0x10: the part's colours
};
GUEST_FIELD(TintedColours, colours, 0x10);
GUEST_SIZE(TintedColours, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "strategies/tinted_colours.functions.inc"
#include "script/fragment.h"
