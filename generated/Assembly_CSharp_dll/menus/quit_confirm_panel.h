// QuitConfirmPanel: the panel that asks whether to leave the match for the main menu. Every frame
// it reads the first player's buttons; once no button is held, back shows the panel it came from
// again and confirm leaves the match: it picks the menu screen the menu scene opens on, ends the
// match, selects the menu music, sets game mode 7 and returns to the menu scene. Either answer
// closes the panel. The press that opened the panel is taken as held: nothing acts until every
// button was released.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct QuitConfirmPanel {
  managed::EngineObject header;
  bref<MenuPanel> returnPanel;  // 0x10: shown again on back (scene data)
  be<int32_t> heldButtons;      // 0x14: the last frame's buttons; non-zero: wait for a release
  be<float> unusedFloat;        // 0x18: given its default, read by no operation
  be<int32_t> unusedInt;        // 0x1C: given 2, read by no operation
};
GUEST_FIELD(QuitConfirmPanel, returnPanel, 0x10);
GUEST_FIELD(QuitConfirmPanel, heldButtons, 0x14);
GUEST_FIELD(QuitConfirmPanel, unusedFloat, 0x18);
GUEST_FIELD(QuitConfirmPanel, unusedInt, 0x1C);
GUEST_SIZE(QuitConfirmPanel, 0x20);

// The game mode a quit leaves the manager in.
constexpr int32_t kQuitMode = 7;
constexpr int32_t kQuitUnusedIntDefault = 2;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/quit_confirm_panel.functions.inc"
#include "script/fragment.h"
