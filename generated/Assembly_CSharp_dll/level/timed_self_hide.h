// TimedSelfHide: switches its own game object off, at once while the console's storage is not
// available, otherwise once its running time passes a limit, unless the play exit is busy.
#pragma once

#include "library.h"

struct TimedSelfHide {
  managed::EngineObject header;
  be<float> elapsed;  // 0x10: seconds counted; set to a restart value when the object hides
};
GUEST_FIELD(TimedSelfHide, elapsed, 0x10);
GUEST_SIZE(TimedSelfHide, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/timed_self_hide.functions.inc"
#include "script/fragment.h"
