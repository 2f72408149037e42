// LoggedLoadSceneItem: a menu entry whose confirm writes its line to the engine's log and then has
// the central manager load the scene it selected.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct LoggedLoadSceneItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(LoggedLoadSceneItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/logged_load_scene_item.functions.inc"
#include "script/fragment.h"
