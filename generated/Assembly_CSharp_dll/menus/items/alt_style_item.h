// AltStyleItem: a menu entry whose built-in look differs from the base item's: its own scales,
// text offsets and height on the screen, and its own background prefab. Everything else is the
// base item's.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct AltStyleItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(AltStyleItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/alt_style_item.functions.inc"
#include "script/fragment.h"
