// CompanionSecondValueTrigger: a trigger volume that hands its scene value to the companion of
// every object with the player tag that enters it (PlayerCompanion.TakeSecond), read at each entry.
// It keeps no state.
#pragma once

#include "library.h"

struct CompanionSecondValueTrigger {
  managed::EngineObject header;
  be<int32_t> value;  // 0x10: set in the scene, handed over unchanged
};
GUEST_FIELD(CompanionSecondValueTrigger, value, 0x10);
GUEST_SIZE(CompanionSecondValueTrigger, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/companion_second_value_trigger.functions.inc"
#include "script/fragment.h"
