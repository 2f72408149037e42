// NumberText: one number counted from 1 on a text: the round stage while the manager holds its
// score unlock entry, else the level counter. It listens to the manager and writes the number
// again on the round reset, the play start and the game over.
#pragma once

#include "library.h"

struct NumberText {
  managed::EngineObject header;
  bref<Object> numberLabel;  // 0x10: the text; looked up on the own object at the start
};
GUEST_FIELD(NumberText, numberLabel, 0x10);
GUEST_SIZE(NumberText, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/number_text.functions.inc"
#include "script/fragment.h"
