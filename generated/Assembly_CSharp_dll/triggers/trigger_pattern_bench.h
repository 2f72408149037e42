// TriggerPatternBench: a test bench for a level's claimable triggers, two groups under two
// parents: at start it puts every trigger in claim mode, registers an undying character and
// shows a stored pattern; request flags capture the owners, give the character another index or
// toggle the time factor.
#pragma once

#include "library.h"

struct TriggerPattern;

struct TriggerPatternBench {
  managed::EngineObject header;
  bref<Object> character;          // 0x10: carries the PlayerCharacter under test
  bref<Object> groupB;             // 0x14: parent of group B's triggers
  bref<Object> groupA;             // 0x18: parent of group A's triggers
  bref<TriggerPattern> pattern;    // 0x1C
  bbool captureRequested;          // 0x20
  uint8_t pad21[3];
  be<int32_t> playerSlot;          // 0x24
  bbool slotRequested;             // 0x28
  bbool timeFactorToggleRequested; // 0x29
  uint8_t pad2A[2];
};
GUEST_FIELD(TriggerPatternBench, character, 0x10);
GUEST_FIELD(TriggerPatternBench, groupB, 0x14);
GUEST_FIELD(TriggerPatternBench, groupA, 0x18);
GUEST_FIELD(TriggerPatternBench, pattern, 0x1C);
GUEST_FIELD(TriggerPatternBench, captureRequested, 0x20);
GUEST_FIELD(TriggerPatternBench, playerSlot, 0x24);
GUEST_FIELD(TriggerPatternBench, slotRequested, 0x28);
GUEST_FIELD(TriggerPatternBench, timeFactorToggleRequested, 0x29);
GUEST_SIZE(TriggerPatternBench, 0x2C);

constexpr int32_t kBenchMode = 8;
constexpr uint32_t kBenchOwnerLimit = 5;  // owner values 5 or more (unsigned) show as 0

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/trigger_pattern_bench.functions.inc"
#include "script/fragment.h"
