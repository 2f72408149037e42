// PageLinkWidgetD: the in-game menus' page link, with its own fade. Its target is hidden by three engine events (Awake, Start, OnDestroy) and
// shown by the entry's action.
#pragma once

#include "library.h"
#include "menus/menu_widget.h"

struct PageLinkWidgetD {
  managed::EngineObject header;
  bref<Object> target;  // 0x10: the page to show (a game object); may be empty
};
GUEST_FIELD(PageLinkWidgetD, target, 0x10);
GUEST_SIZE(PageLinkWidgetD, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/page_link_widget_d.functions.inc"
#include "script/fragment.h"
