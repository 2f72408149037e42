// PageLinkWidgetC: a page link with a third fade. Its target is hidden by three engine events (Awake, Start, OnDestroy) and
// shown by the entry's action.
#pragma once

#include "library.h"
#include "menus/menu_widget.h"

struct PageLinkWidgetC {
  managed::EngineObject header;
  bref<Object> target;  // 0x10: the page to show (a game object); may be empty
};
GUEST_FIELD(PageLinkWidgetC, target, 0x10);
GUEST_SIZE(PageLinkWidgetC, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/page_link_widget_c.functions.inc"
#include "script/fragment.h"
