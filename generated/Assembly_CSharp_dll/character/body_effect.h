// BodyEffect: the effect component of a character's body animation object. Not built yet: the
// values the player character writes and the operation it calls.
#pragma once

#include "library.h"

struct BodyEffect {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  be<float> clipLength;  // 0x1C
  be<float> valueA;      // 0x20
  be<float> valueB;      // 0x24
};
GUEST_FIELD(BodyEffect, clipLength, 0x1C);
GUEST_FIELD(BodyEffect, valueA, 0x20);
GUEST_FIELD(BodyEffect, valueB, 0x24);
GUEST_SIZE(BodyEffect, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/body_effect.functions.inc"
#include "script/fragment.h"
