// DelayedCall: a static utility that runs a callback after a delay through a timed component (no
// instances are made; its class has no fields).
#pragma once

#include "library.h"

struct DelayedCall {
  Object header;
};
GUEST_SIZE(DelayedCall, 8);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "utility/delayed_call.functions.inc"
#include "script/fragment.h"
