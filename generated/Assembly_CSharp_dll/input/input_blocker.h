// InputBlocker: the global gate that the player input controllers ask before they read new input.
// Nothing in the game sets it: it never blocks.
#pragma once

#include "library.h"

struct InputBlocker {
  Object header;
};
GUEST_SIZE(InputBlocker, 0x08);

struct InputBlockerStatics {
  bref<InputBlocker> instance;  // 0x00: the one gate, made by the class initialiser
};
GUEST_FIELD(InputBlockerStatics, instance, 0x00);
GUEST_SIZE(InputBlockerStatics, 0x04);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/input_blocker.functions.inc"
#include "script/fragment.h"
