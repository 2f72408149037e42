// LoadSceneItem: a menu entry whose confirm has the central manager load the scene it selected.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct LoadSceneItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(LoadSceneItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/load_scene_item.functions.inc"
#include "script/fragment.h"
