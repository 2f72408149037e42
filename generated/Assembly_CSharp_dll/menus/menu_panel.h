// MenuPanel: a menu page shown and hidden as a whole (its own game object). While it is shown
// and the game is in menu state, the first player's newly pressed directions move its selection
// (with wrap-around, a sound and the selection effect), the selected entry gets the selected
// look, confirm runs the selected entry's widget and back returns to the panel it came from.
#pragma once

#include "library.h"
#include "script/calls.h"

struct MenuPanel {
  managed::EngineObject header;
  bref<ArrayOf<uint32_t>> entries;      // 0x10: components
  bref<Object> selectionEffect;         // 0x14: an audio source, played again on every move
  bref<ArrayOf<uint32_t>> looks;        // 0x18: unselected, selected
  bref<ArrayOf<uint32_t>> lookTargets;  // 0x1C: one renderer per entry
  bref<MenuPanel> returnPanel;          // 0x20
  be<int32_t> selected;                 // 0x24
  be<int32_t> buttons;                  // 0x28
  be<int32_t> previousButtons;          // 0x2C
};
GUEST_FIELD(MenuPanel, entries, 0x10);
GUEST_FIELD(MenuPanel, returnPanel, 0x20);
GUEST_FIELD(MenuPanel, selected, 0x24);
GUEST_FIELD(MenuPanel, previousButtons, 0x2C);
GUEST_SIZE(MenuPanel, 0x30);

// The widget's action: the first own virtual operation of the widgets on a panel's entries.
constexpr uint32_t kSlotWidgetActivate = 0x38;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_panel.functions.inc"
#include "script/fragment.h"
