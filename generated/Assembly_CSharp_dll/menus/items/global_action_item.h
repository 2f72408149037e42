// GlobalActionItem: a menu entry whose confirm runs the menus' system-wide action; the screen
// then opens the entry's target as for any entry.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct GlobalActionItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(GlobalActionItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/global_action_item.functions.inc"
#include "script/fragment.h"
