// SceneLoadItemB: a menu entry whose confirm sets the game state 4 and loads its own scene
// (the confirm of the four scene-load entries, menus/items/scene_load_item_a.h).
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct SceneLoadItemB {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(SceneLoadItemB, 0xA4);

constexpr int32_t kSceneLoadItemBState = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/scene_load_item_b.functions.inc"
#include "script/fragment.h"
