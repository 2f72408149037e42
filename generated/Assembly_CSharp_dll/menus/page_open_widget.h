// PageOpenWidget: opens a page that knows its way back. The entry's action clears the buttons,
// hides the panel the widget sits on, shows the page and hands that panel to the page's return
// behaviour, so back on the page returns to the panel it was opened from last.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"
#include "menus/menu_widget.h"

struct PageOpenWidget {
  managed::EngineObject header;
  bref<Object> target;          // 0x10: the page (a game object); may be empty
  bref<MenuPanel> owningPanel;  // 0x14: found at start; empty without a parent panel
};
GUEST_FIELD(PageOpenWidget, target, 0x10);
GUEST_FIELD(PageOpenWidget, owningPanel, 0x14);
GUEST_SIZE(PageOpenWidget, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/page_open_widget.functions.inc"
#include "script/fragment.h"
