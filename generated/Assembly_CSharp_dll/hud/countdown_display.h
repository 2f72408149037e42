// CountdownDisplay: the big centre text of a match. It counts each round in (a ready text, then
// 3, 2, 1 with a tick each, then the start text, when it puts the round in play through the
// central manager's play start) and shows the round messages the manager's round completion
// announces. It is one of the manager's round objects.
#pragma once

#include "library.h"

struct CountdownDisplay {
  managed::EngineObject header;
  bref<Object> countLabel;           // 0x10: the text component; looked up on the own object
  bref<managed::String> readyText;   // 0x14: text 182, in the language of construction
  be<int32_t> count;                 // 0x18: the number on display while counting
  be<float> stepTimer;               // 0x1C: seconds to the next count step
};
GUEST_FIELD(CountdownDisplay, countLabel, 0x10);
GUEST_FIELD(CountdownDisplay, readyText, 0x14);
GUEST_FIELD(CountdownDisplay, count, 0x18);
GUEST_FIELD(CountdownDisplay, stepTimer, 0x1C);
GUEST_SIZE(CountdownDisplay, 0x20);

// Text ids, sound ids, the manager's flag and the level counter limit of the messages.
constexpr int32_t kCdReadyTextId = 182;
constexpr int32_t kCdChallengeReadyTextId = 162;
constexpr int32_t kCdStartTextId = 183;
constexpr int32_t kCdChallengeMessageId = 161;
constexpr int32_t kCdFinishedMessageId = 159;
constexpr int32_t kCdTickSound = 33;
constexpr int32_t kCdStartSound = 35;
constexpr int32_t kCdChallengeFlag = 0x80;
constexpr uint32_t kCdChallengeLevelLimit = 50;
constexpr int32_t kCdCountFrom = 3;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/countdown_display.functions.inc"
#include "script/fragment.h"
