// SceneLoadItemA to SceneLoadItemD: menu entries whose confirm sets the central manager's game
// state and has the engine load a scene of their own (each kind its state value and its scene
// name). The screen plays the confirm sound and changes screens around it. This header holds the
// first kind and the confirm all four share.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct SceneLoadItemA {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(SceneLoadItemA, 0xA4);

constexpr int32_t kSceneLoadItemAState = 2;

// The confirm of a scene-load entry: the game state first, so that the next scene reads it,
// then the load of the scene the text constant at scene_slot names.
void LoadSceneWithState(Frame& f, int32_t state, uint32_t scene_slot);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/scene_load_item_a.functions.inc"
#include "script/fragment.h"
