// TriggerPattern: a data-only component holding one owner value per trigger of each of the
// pattern bench's two groups (0 for no owner, else the player's index + 1).
#pragma once

#include "library.h"

struct TriggerPattern {
  managed::EngineObject header;
  bref<ArrayOf<int32_t>> ownersA;  // 0x10
  bref<ArrayOf<int32_t>> ownersB;  // 0x14
};
GUEST_FIELD(TriggerPattern, ownersA, 0x10);
GUEST_FIELD(TriggerPattern, ownersB, 0x14);
GUEST_SIZE(TriggerPattern, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/trigger_pattern.functions.inc"
#include "script/fragment.h"
