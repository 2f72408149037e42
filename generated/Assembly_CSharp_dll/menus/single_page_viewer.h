// SinglePageViewer: shows one page of the scene over the menus until any player newly presses
// confirm or back; it then returns to the menu panel it was opened from and hides itself. The
// confirm that opened it is taken as held.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct SinglePageViewer {
  managed::EngineObject header;
  bref<Object> content;          // 0x10: the page, a game object (scene data)
  bref<MenuPanel> returnPanel;   // 0x14: shown again on close (scene data)
  be<int32_t> buttons;           // 0x18: every player's buttons this frame
  be<int32_t> previousButtons;   // 0x1C
};
GUEST_FIELD(SinglePageViewer, content, 0x10);
GUEST_FIELD(SinglePageViewer, returnPanel, 0x14);
GUEST_FIELD(SinglePageViewer, buttons, 0x18);
GUEST_FIELD(SinglePageViewer, previousButtons, 0x1C);
GUEST_SIZE(SinglePageViewer, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/single_page_viewer.functions.inc"
#include "script/fragment.h"
