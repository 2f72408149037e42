// DigitTimeDisplay: the round time left as a whole number in seven digit renderers from the
// left, with the digit rule of the player value display (every position blanked first).
#pragma once

#include "library.h"

struct DigitTimeDisplay {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> digitRenderers;  // 0x10: the first seven are the positions
  bref<Object> blankMaterial;                  // 0x14
  bref<ArrayOf<gref<Object>>> digitMaterials;  // 0x18: entry d shows digit d
};
GUEST_FIELD(DigitTimeDisplay, digitRenderers, 0x10);
GUEST_FIELD(DigitTimeDisplay, blankMaterial, 0x14);
GUEST_FIELD(DigitTimeDisplay, digitMaterials, 0x18);
GUEST_SIZE(DigitTimeDisplay, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/digit_time_display.functions.inc"
#include "script/fragment.h"
