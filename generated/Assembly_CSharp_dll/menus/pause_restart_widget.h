// PauseRestartWidget: the pause menu's restart. The music starts again and the manager restarts
// the match; in a challenge game the level is set up and loaded again and the in-game menu goes
// off, otherwise every player is reset, the screen fades and the in-game menu hides its page and
// opens the resume count-down.
#pragma once

#include "library.h"
#include "menus/in_game_menu_controller.h"
#include "menus/menu_widget.h"

struct PauseRestartWidget {
  managed::EngineObject header;
  bref<InGameMenuController> menuController;  // 0x10: the scene's in-game menu, found at start
};
GUEST_FIELD(PauseRestartWidget, menuController, 0x10);
GUEST_SIZE(PauseRestartWidget, 0x14);

// The manager's challenge flag.
constexpr int32_t kRestartChallengeFlag = 0x80;

// The scene's first InGameMenuController (null when it has none); another class raises the
// invalid-cast exception. The pause widgets' start.
uint32_t FindMenuController(Frame& f);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/pause_restart_widget.functions.inc"
#include "script/fragment.h"
