// MenuSceneLoader: sends the game back to the menu scene when it starts (the manager reset for
// the menus, the first menu screen's name restored, the menu scene loaded and the after-load
// notice given), and notes each controller's start button it sees held.
#pragma once

#include "library.h"

struct MenuSceneLoader {
  managed::EngineObject header;
  bref<ArrayOf<bool>> startPressed;  // 0x10: per controller 0..3
};
GUEST_FIELD(MenuSceneLoader, startPressed, 0x10);
GUEST_SIZE(MenuSceneLoader, 0x14);

constexpr int32_t kMslControllers = 4;
constexpr int32_t kMslStartButton = 0x40;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/menu_scene_loader.functions.inc"
#include "script/fragment.h"
