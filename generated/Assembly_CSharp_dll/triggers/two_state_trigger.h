// TwoStateTrigger: a level place that players claim, visit or switch on; its look is switched
// between the entries of the two arrays of an indexed apply table.
#pragma once

#include "library.h"

struct CompletionCounter;
struct IndexedApplyTable;
struct Renderer;

struct TwoStateTrigger {
  managed::EngineObject header;
  bref<Renderer> target;            // 0x10: the renderer whose look (material) is switched
  bref<IndexedApplyTable> looks;    // 0x14: its off and on looks
  bref<CompletionCounter> counter;  // 0x18: the scene's counter (game modes 6 and 7)
  be<int32_t> index;                // 0x1C: look entry; holder's number on the claim path
  bbool claimable;                  // 0x20
  bbool on;                         // 0x21
  uint8_t pad22[2];                 // 0x22
};
GUEST_FIELD(TwoStateTrigger, target, 0x10);
GUEST_FIELD(TwoStateTrigger, looks, 0x14);
GUEST_FIELD(TwoStateTrigger, counter, 0x18);
GUEST_FIELD(TwoStateTrigger, index, 0x1C);
GUEST_FIELD(TwoStateTrigger, claimable, 0x20);
GUEST_FIELD(TwoStateTrigger, on, 0x21);
GUEST_SIZE(TwoStateTrigger, 0x24);

struct TwoStateTriggerStatics {
  Colour debugColour;  // 0x00
};
GUEST_SIZE(TwoStateTriggerStatics, 16);

// Game modes and sounds of the trigger's contact paths.
constexpr int32_t kTriggerCounterModeA =
    6;  // visit mode: the counter is looked up, index 0/1/other
constexpr int32_t kTriggerCounterModeB = 7;  // claims show the on look
constexpr int32_t kTriggerDangerSound = 1;
constexpr int32_t kTriggerCompletionSound = 37;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/two_state_trigger.functions.inc"
#include "script/fragment.h"
