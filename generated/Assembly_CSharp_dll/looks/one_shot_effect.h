// OneShotEffect: plays its object's particle effect once, for the effect's own duration in
// scaled time, then switches it off and deactivates the object; activated again, it plays anew.
#pragma once

#include "library.h"

struct OneShotEffect {
  managed::EngineObject header;
  bref<Object> effect;  // 0x10: the particle effect of the own object, found by Begin
  be<float> remaining;  // 0x14: seconds of scaled time before the effect ends
};
GUEST_FIELD(OneShotEffect, effect, 0x10);
GUEST_FIELD(OneShotEffect, remaining, 0x14);
GUEST_SIZE(OneShotEffect, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/one_shot_effect.functions.inc"
#include "script/fragment.h"
