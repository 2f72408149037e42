// AuraIndex: the component on a character's aura that tells whose aura it is (the player index in
// its second field). Strategy A finds the aura by it at every round start and gives it the
// owner's player index; it has no operation of its own.
#pragma once

#include "library.h"

struct AuraIndex {
  managed::EngineObject header;
  be<int32_t> colour;       // 0x10: the aura's colour entry
  be<int32_t> playerIndex;  // 0x14: the player whose aura it is
};
GUEST_FIELD(AuraIndex, colour, 0x10);
GUEST_FIELD(AuraIndex, playerIndex, 0x14);
GUEST_SIZE(AuraIndex, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/aura_index.functions.inc"
#include "script/fragment.h"
