// PlayerValueDisplay: shows the central manager's value for one player as digit objects, left
// or right aligned in seven positions. It shares the digit rule with ManagerValueDisplay.
#pragma once

#include "library.h"

struct PlayerValueDisplay {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> slots;       // 0x10: the digit positions, left to right
  bref<Object> blank;                      // 0x14: the look of an empty position
  bref<ArrayOf<gref<Object>>> digitLooks;  // 0x18: entry d is digit d's look
  bbool alignRight;                        // 0x1C: the last digit in position 6
  uint8_t pad1D[3];
  be<int32_t> playerIndex;  // 0x20
};
GUEST_FIELD(PlayerValueDisplay, slots, 0x10);
GUEST_FIELD(PlayerValueDisplay, blank, 0x14);
GUEST_FIELD(PlayerValueDisplay, digitLooks, 0x18);
GUEST_FIELD(PlayerValueDisplay, alignRight, 0x1C);
GUEST_FIELD(PlayerValueDisplay, playerIndex, 0x20);
GUEST_SIZE(PlayerValueDisplay, 0x24);

// The positions the blanking and Clear cover, whatever the length of the slots.
constexpr int32_t kDigitPositions = 7;

// The look of text position `position` given to slots[slot] (digit rule and look setter).
void ShowDigit(Frame& f, gref<ArrayOf<gref<Object>>> slots, gref<ArrayOf<gref<Object>>> looks,
               StringRef text, int32_t position, int32_t slot);
// Positions 0 to 6 of slots get `blank`.
void BlankDigits(Frame& f, gref<ArrayOf<gref<Object>>> slots, gref<Object> blank);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/player_value_display.functions.inc"
#include "script/fragment.h"
