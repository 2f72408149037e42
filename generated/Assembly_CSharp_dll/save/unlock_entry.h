// UnlockEntry: one unlock of the game, bit (bitIndex AND 31) of the settings' unlockBits.
#pragma once

#include "library.h"

struct UnlockEntry {
  Object header;
  be<int32_t> bitIndex;         // 0x08
  be<int32_t> eventKind;        // 0x0C: the kind CheckFirst watches
  be<uint32_t> eventThreshold;  // 0x10: 0 switches CheckFirst off
  be<uint32_t> totalThreshold;  // 0x14: 0 switches CheckSecond off
  bbool achieved;               // 0x18
  bbool newlyUnlocked;          // 0x19
  uint8_t pad1A[2];             // 0x1A
};
GUEST_FIELD(UnlockEntry, bitIndex, 0x08);
GUEST_FIELD(UnlockEntry, eventKind, 0x0C);
GUEST_FIELD(UnlockEntry, eventThreshold, 0x10);
GUEST_FIELD(UnlockEntry, totalThreshold, 0x14);
GUEST_FIELD(UnlockEntry, achieved, 0x18);
GUEST_FIELD(UnlockEntry, newlyUnlocked, 0x19);
GUEST_SIZE(UnlockEntry, 0x1C);

// The award granted when the last of the unlock bits 0 to 19 is marked.
constexpr int32_t kAllUnlockedAward = 9;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "save/unlock_entry.functions.inc"
#include "script/fragment.h"
