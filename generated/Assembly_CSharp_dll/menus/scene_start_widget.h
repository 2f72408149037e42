// SceneStartWidget: starts the class's scene: the buttons cleared, the game state set to 4, the
// scene loaded by its name.
#pragma once

#include "library.h"
#include "menus/menu_widget.h"

struct SceneStartWidget {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(SceneStartWidget, 0x10);

// The game state a menu action sets right before its scene loads.
constexpr int32_t kSceneStartState = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/scene_start_widget.functions.inc"
#include "script/fragment.h"
