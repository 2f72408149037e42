// ValueAdjustScreen: the menu screen scale. Its value steps raise or lower the scale between two
// limits and apply each change at once through the scene's menu companion, then push it to the
// main camera's screen area; confirm goes back, the selection buttons do nothing, and it takes its
// shown state at start from the scene.
#pragma once

#include "library.h"
#include "menus/menu_companion_behaviour.h"
#include "menus/menu_screen.h"

struct ValueAdjustScreen {
  MenuScreen base;
  bref<MenuCompanionBehaviour> companionBehaviour;  // 0x90: scene data
  be<float> screenScale;                            // 0x94
  unity::Vector2 scaleArgument;                     // 0x98: handed on with the scale
};
GUEST_FIELD(ValueAdjustScreen, companionBehaviour, 0x90);
GUEST_FIELD(ValueAdjustScreen, screenScale, 0x94);
GUEST_FIELD(ValueAdjustScreen, scaleArgument, 0x98);
GUEST_SIZE(ValueAdjustScreen, 0xA0);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/value_adjust_screen.functions.inc"
#include "script/fragment.h"
