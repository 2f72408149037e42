// BodyEffect: the effect component of a character's body animation object: the player character
// writes the clip length and two values into it and sets its amount at respawn and death. Nothing
// of the game reads them back, so it keeps them and does nothing else; it stands in for the game
// data's own body effect.
#pragma once

#include "library.h"

struct BodyEffect {
  managed::EngineObject header;
  be<float> amount;      // 0x10: the last amount set
  uint8_t pad14[0x1C - 0x14];
  be<float> clipLength;  // 0x1C
  be<float> valueA;      // 0x20
  be<float> valueB;      // 0x24
};
GUEST_FIELD(BodyEffect, amount, 0x10);
GUEST_FIELD(BodyEffect, clipLength, 0x1C);
GUEST_FIELD(BodyEffect, valueA, 0x20);
GUEST_FIELD(BodyEffect, valueB, 0x24);
GUEST_SIZE(BodyEffect, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/body_effect.functions.inc"
#include "script/fragment.h"
