// ExternalActionItem: a menu entry whose confirm runs the menus' system-wide action in place of
// opening a screen: it forgets its target screen first, for this confirm and every later one.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct ExternalActionItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(ExternalActionItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/external_action_item.functions.inc"
#include "script/fragment.h"
