// SceneLoadItemD: a menu entry whose confirm sets the game state 2 and loads its own scene
// (the confirm of the four scene-load entries, menus/items/scene_load_item_a.h).
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct SceneLoadItemD {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(SceneLoadItemD, 0xA4);

constexpr int32_t kSceneLoadItemDState = 2;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/scene_load_item_d.functions.inc"
#include "script/fragment.h"
