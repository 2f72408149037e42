// ButtonState: three words of which only the third, the button word, is used.
#pragma once

#include "library.h"

struct ButtonState {
  be<int32_t> unused0;  // +0
  be<int32_t> unused4;  // +4
  be<int32_t> buttons;  // +8
};
GUEST_FIELD(ButtonState, buttons, 8);
GUEST_SIZE(ButtonState, 12);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/button_state.functions.inc"
#include "script/fragment.h"
