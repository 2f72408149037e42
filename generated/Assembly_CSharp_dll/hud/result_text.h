// ResultText: one short text shown for a while when a next round is asked for or the game is
// over; which text depends on the central manager's flags, run entry, counters and mode. A timed
// effect on its own object hides it again. It is one of the manager's round objects.
#pragma once

#include "library.h"

struct ResultText {
  managed::EngineObject header;
  bref<Object> resultLabel;            // 0x10: looked up on the own object when empty
  bref<managed::String> defaultText;   // 0x14: text 181, in the language of construction
  bref<managed::String> nextText;      // 0x18: text 182, likewise
};
GUEST_FIELD(ResultText, resultLabel, 0x10);
GUEST_FIELD(ResultText, defaultText, 0x14);
GUEST_FIELD(ResultText, nextText, 0x18);
GUEST_SIZE(ResultText, 0x1C);

constexpr int32_t kRtxDefaultTextId = 181;
constexpr int32_t kRtxNextTextId = 182;
constexpr int32_t kRtxWonTextId = 161;
constexpr int32_t kRtxLostTextId = 162;
constexpr int32_t kRtxChallengeFlag = 0x80;
constexpr uint32_t kRtxChallengeLevelLimit = 50;
constexpr int32_t kRtxLevelsMode = 6;
constexpr int32_t kRtxLevelsAward = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/result_text.functions.inc"
#include "script/fragment.h"
