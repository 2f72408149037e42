// PageLinkWidgetB: a page link with a second fade. Its target is hidden by three engine events (Awake, Start, OnDestroy) and
// shown by the entry's action.
#pragma once

#include "library.h"
#include "menus/menu_widget.h"

struct PageLinkWidgetB {
  managed::EngineObject header;
  bref<Object> target;  // 0x10: the page to show (a game object); may be empty
};
GUEST_FIELD(PageLinkWidgetB, target, 0x10);
GUEST_SIZE(PageLinkWidgetB, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/page_link_widget_b.functions.inc"
#include "script/fragment.h"
