// PlainItem: a menu entry that is the base item with its own, empty, confirm action.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct PlainItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(PlainItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/plain_item.functions.inc"
#include "script/fragment.h"
