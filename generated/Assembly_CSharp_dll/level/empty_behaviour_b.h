// EmptyBehaviourB: a behaviour that scene objects can carry, without fields; its start and
// per-frame handlers do nothing.
#pragma once

#include "library.h"

struct EmptyBehaviourB {
  managed::EngineObject header;
};
GUEST_SIZE(EmptyBehaviourB, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/empty_behaviour_b.functions.inc"
#include "script/fragment.h"
