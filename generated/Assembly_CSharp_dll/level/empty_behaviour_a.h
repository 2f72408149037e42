// EmptyBehaviourA: a behaviour that scene objects can carry, without fields; its start and
// per-frame handlers do nothing.
#pragma once

#include "library.h"

struct EmptyBehaviourA {
  managed::EngineObject header;
};
GUEST_SIZE(EmptyBehaviourA, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/empty_behaviour_a.functions.inc"
#include "script/fragment.h"
