// JoinPanel: the panel on which further local players join before play on their own
// controllers (start) and leave again (back), up to four in all. Row k shows player slot k: a
// marker and the number of the controller that plays in it. A controller without a signed-in
// profile gets the platform's sign-in screen first and joins once that has closed with a profile
// signed in. Every change is passed on: the central manager's controller table is rewritten in
// place, the manager is told the human count, and the table goes to the controllers' order.
#pragma once

#include "library.h"

struct JoinPanel {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> rowMarkers;   // 0x10: game objects, one per row
  bref<ArrayOf<gref<Object>>> rowTexts;     // 0x14: text components, one per row
  bref<ArrayOf<int32_t>> previousButtons;   // 0x18: per controller, its last word read
  bref<ArrayOf<bool>> signInPending;        // 0x1C: per controller
  bref<ArrayOf<int32_t>> slotOfController;  // 0x20: per controller, its slot 1..3; 0 = out
  be<int32_t> playerCount;                  // 0x24: players shown, player one included
};
GUEST_FIELD(JoinPanel, rowMarkers, 16);
GUEST_FIELD(JoinPanel, rowTexts, 20);
GUEST_FIELD(JoinPanel, previousButtons, 24);
GUEST_FIELD(JoinPanel, signInPending, 28);
GUEST_FIELD(JoinPanel, slotOfController, 32);
GUEST_FIELD(JoinPanel, playerCount, 36);
GUEST_SIZE(JoinPanel, 40);

inline constexpr int32_t kJpSlots = 4;
inline constexpr int32_t kJpJoinButton = 0x40;
inline constexpr int32_t kJpLeaveButton = 0x08;
// The sign-in screen's two arguments: one pane, and the platform's flag word.
inline constexpr int32_t kJpSignInPanes = 1;
inline constexpr int32_t kJpSignInFlags = 0x90000;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/join_panel.functions.inc"
#include "script/fragment.h"
