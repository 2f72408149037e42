// BlankItem: a menu entry that is the base item with its own, empty, confirm action.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct BlankItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(BlankItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/blank_item.functions.inc"
#include "script/fragment.h"
