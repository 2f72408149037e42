// InertBehaviour: a behaviour with no fields and no operations.
#pragma once

#include "library.h"

struct InertBehaviour {
  managed::EngineObject header;
};
GUEST_SIZE(InertBehaviour, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/inert_behaviour.functions.inc"
#include "script/fragment.h"
