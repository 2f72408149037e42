// ButtonSequenceReveal: hides an object when it starts and shows it once the first player slot's
// controller has entered the button sequence, each press within the step time-out of the
// previous correct one; then it switches itself off. A press counts only on the first update
// after one with no button held.
#pragma once

#include "library.h"

struct ButtonSequenceReveal {
  managed::EngineObject header;
  bref<ArrayOf<int32_t>> Sequence;  // 0x10: button masks in order; ten from the constructor
  bref<Object> HiddenObject;        // 0x14: scene data
  be<float> StepTimeout;            // 0x18: seconds from one correct press to the next
  be<float> StepTimer;              // 0x1C: seconds since the last correct press (plain time)
  be<int32_t> Progress;             // 0x20: index of the next expected entry
  be<int32_t> LastButtons;          // 0x24: the word stored at the previous update
};
GUEST_FIELD(ButtonSequenceReveal, Sequence, 0x10);
GUEST_FIELD(ButtonSequenceReveal, HiddenObject, 0x14);
GUEST_FIELD(ButtonSequenceReveal, StepTimeout, 0x18);
GUEST_FIELD(ButtonSequenceReveal, StepTimer, 0x1C);
GUEST_FIELD(ButtonSequenceReveal, Progress, 0x20);
GUEST_FIELD(ButtonSequenceReveal, LastButtons, 0x24);
GUEST_SIZE(ButtonSequenceReveal, 0x28);

inline constexpr int32_t kBsrSequenceLength = 10;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/button_sequence_reveal.functions.inc"
#include "script/fragment.h"
