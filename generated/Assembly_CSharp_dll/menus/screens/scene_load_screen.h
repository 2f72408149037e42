// SceneLoadScreen: a menu screen whose confirm leaves for another scene: it hands itself and the
// current item's target to the callback relay, hides and loads the menus' scene; its back clears
// the manager's flag 8 before the base back.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct SceneLoadScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(SceneLoadScreen, 0x90);

constexpr int32_t kSceneLoadBackFlag = 8;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/scene_load_screen.functions.inc"
#include "script/fragment.h"
