// InertBehaviourB: a level behaviour of the event-toggled group that does nothing: no fields, and
// its start and per-frame messages return at once.
#pragma once

#include "library.h"

struct InertBehaviourB {
  managed::EngineObject header;
};
GUEST_SIZE(InertBehaviourB, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/inert_behaviour_b.functions.inc"
#include "script/fragment.h"
