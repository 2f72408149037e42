// InertBehaviourA: a level behaviour of the event-toggled group that does nothing: no fields, and
// its start and per-frame messages return at once.
#pragma once

#include "library.h"

struct InertBehaviourA {
  managed::EngineObject header;
};
GUEST_SIZE(InertBehaviourA, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/inert_behaviour_a.functions.inc"
#include "script/fragment.h"
