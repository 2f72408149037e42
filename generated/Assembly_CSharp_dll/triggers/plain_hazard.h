// PlainHazard: a box-shaped trigger volume that hits every player character entering it, with
// sound 1 at the character first. It has no state; it draws its volume in its own debug colour.
#pragma once

#include "library.h"

struct PlainHazard {
  managed::EngineObject header;
};
GUEST_SIZE(PlainHazard, 0x10);

struct PlainHazardStatics {
  Colour debugColour;  // 0x00
};
GUEST_SIZE(PlainHazardStatics, 16);

constexpr int32_t kPlainHazardSound = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/plain_hazard.functions.inc"
#include "script/fragment.h"
