// InputSource: the source of one controller slot, a ButtonMapTable with a computer-player flag (the
// base of AiInputSource, which reads these offsets).
#pragma once

#include "input/button_state.h"
#include "library.h"

struct ButtonMapEntry;

struct InputSource {
  Object header;
  bref<ArrayOf<gref<ButtonMapEntry>>> entries;  // 0x08
  ButtonState buttonState;                      // 0x0C
  be<int32_t> sourceIndex;                      // 0x18
  bbool isComputer;                             // 0x1C
  uint8_t pad1D[3];                             // 0x1D
};
GUEST_FIELD(InputSource, entries, 0x08);
GUEST_FIELD(InputSource, buttonState, 0x0C);
static_assert(offsetof(InputSource, buttonState) + offsetof(ButtonState, buttons) == 0x14);
GUEST_FIELD(InputSource, sourceIndex, 0x18);
GUEST_FIELD(InputSource, isComputer, 0x1C);
GUEST_SIZE(InputSource, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/input_source.functions.inc"
#include "script/fragment.h"
