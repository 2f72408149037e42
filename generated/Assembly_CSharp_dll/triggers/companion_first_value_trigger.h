// CompanionFirstValueTrigger: a trigger volume that hands its scene value to the companion of every
// object with the player tag that enters it (PlayerCompanion.TakeFirst), read at each entry. It
// keeps no state.
#pragma once

#include "library.h"

struct CompanionFirstValueTrigger {
  managed::EngineObject header;
  be<int32_t> value;  // 0x10: set in the scene, handed over unchanged
};
GUEST_FIELD(CompanionFirstValueTrigger, value, 0x10);
GUEST_SIZE(CompanionFirstValueTrigger, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/companion_first_value_trigger.functions.inc"
#include "script/fragment.h"
