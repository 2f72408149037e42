// FourSlotSets: five arrays of four object references that the level data fills; no code of the
// class reads them.
#pragma once

#include "library.h"

struct FourSlotSets {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> firstSet;   // 0x10: transforms
  bref<ArrayOf<gref<Object>>> secondSet;  // 0x14: game objects (as the manager's slot objects)
  bref<ArrayOf<gref<Object>>> thirdSet;   // 0x18: game objects
  bref<ArrayOf<gref<Object>>> fourthSet;  // 0x1C: game objects
  bref<ArrayOf<gref<Object>>> fifthSet;   // 0x20: game objects
};
GUEST_FIELD(FourSlotSets, firstSet, 0x10);
GUEST_FIELD(FourSlotSets, secondSet, 0x14);
GUEST_FIELD(FourSlotSets, thirdSet, 0x18);
GUEST_FIELD(FourSlotSets, fourthSet, 0x1C);
GUEST_FIELD(FourSlotSets, fifthSet, 0x20);
GUEST_SIZE(FourSlotSets, 0x24);

constexpr int32_t kFourSlotSetLength = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/four_slot_sets.functions.inc"
#include "script/fragment.h"
