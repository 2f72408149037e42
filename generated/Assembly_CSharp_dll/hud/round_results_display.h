// RoundResultsDisplay: announces the end of a game of two or more players through the central
// manager's message line: the winner with the best value, a tie, or (flag 0x100) the total of all
// values. Each announcement places a copy of the panel template under the display; the next
// round reset or play start removes it. It is one of the manager's round objects.
#pragma once

#include "library.h"

struct RoundResultsDisplay {
  managed::EngineObject header;
  bref<Object> panelTemplate;  // 0x10: hidden at start
  bref<Object> resultsPanel;   // 0x14: the last announcement's copy
};
GUEST_FIELD(RoundResultsDisplay, panelTemplate, 0x10);
GUEST_FIELD(RoundResultsDisplay, resultsPanel, 0x14);
GUEST_SIZE(RoundResultsDisplay, 0x18);

constexpr int32_t kRrdTotalFlag = 0x100;
constexpr int32_t kRrdCollectMode = 2;
constexpr uint32_t kRrdTiesInCollectMode = 2;  // players sharing the best value that make a tie
constexpr uint32_t kRrdTiesOtherwise = 3;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/round_results_display.functions.inc"
#include "script/fragment.h"
