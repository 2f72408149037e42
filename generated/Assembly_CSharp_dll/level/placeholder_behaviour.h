// PlaceholderBehaviour: a behaviour that scene objects can carry and that does nothing.
#pragma once

#include "library.h"

struct PlaceholderBehaviour {
  managed::EngineObject header;
};
GUEST_SIZE(PlaceholderBehaviour, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/placeholder_behaviour.functions.inc"
#include "script/fragment.h"
