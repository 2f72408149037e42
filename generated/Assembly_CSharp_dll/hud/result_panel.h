// ResultPanel: the two-player result panel. Prepared from its start, it comes up at the next
// round and marks which of the first two players has the higher score; a start press on
// controller 0 or 1 closes it, makes the match a two-player one and puts the next round in play.
// It is one of the manager's round objects.
#pragma once

#include "library.h"

struct ResultPanel {
  managed::EngineObject header;
  be<uint32_t> reserved10;          // 0x10: no field of the class lives here
  bref<Object> firstBehaviour;      // 0x14
  bref<Object> secondBehaviour;     // 0x18
  bref<Object> maskedBehaviour;     // 0x1C: a camera; bit 0x2000 of its culling mask
  bref<Object> fourthBehaviour;     // 0x20
  bref<Object> openSound;           // 0x24
  bref<Object> closedSound;         // 0x28
  be<uint32_t> reserved2C;          // 0x2C: no field of the class lives here
  bref<Object> firstWinnerMarker;   // 0x30
  bref<Object> secondWinnerMarker;  // 0x34
};
GUEST_FIELD(ResultPanel, firstBehaviour, 0x14);
GUEST_FIELD(ResultPanel, secondBehaviour, 0x18);
GUEST_FIELD(ResultPanel, maskedBehaviour, 0x1C);
GUEST_FIELD(ResultPanel, fourthBehaviour, 0x20);
GUEST_FIELD(ResultPanel, openSound, 0x24);
GUEST_FIELD(ResultPanel, closedSound, 0x28);
GUEST_FIELD(ResultPanel, firstWinnerMarker, 0x30);
GUEST_FIELD(ResultPanel, secondWinnerMarker, 0x34);
GUEST_SIZE(ResultPanel, 0x38);

constexpr int32_t kRpMaskBit = 0x2000;
constexpr int32_t kRpStartButton = 0x40;
constexpr int32_t kRpFlagA = 2;
constexpr int32_t kRpFlagB = 1;
constexpr int32_t kRpPlayers = 2;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/result_panel.functions.inc"
#include "script/fragment.h"
