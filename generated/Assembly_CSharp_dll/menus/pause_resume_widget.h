// PauseResumeWidget: the pause menu's resume: the fade, play's time factor and play state again,
// the buttons cleared and the pause page hidden, at once (no count-down).
#pragma once

#include "library.h"
#include "menus/in_game_menu_controller.h"
#include "menus/menu_widget.h"

struct PauseResumeWidget {
  managed::EngineObject header;
  bref<InGameMenuController> menuController;  // 0x10: the scene's in-game menu, found at start
};
GUEST_FIELD(PauseResumeWidget, menuController, 0x10);
GUEST_SIZE(PauseResumeWidget, 0x14);

// The game state of play.
constexpr int32_t kResumePlayState = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/pause_resume_widget.functions.inc"
#include "script/fragment.h"
