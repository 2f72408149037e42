// InGameMenuController: the menus of a level while a match is played. A press and release of the
// first player's pause button in play fades the screen, slows play by the pause time factor,
// switches to menu state and shows the pause panel; its handlers set the game state, freeze play
// and schedule delayed calls. It answers the manager's round events as a round object.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct InGameMenuController {
  managed::EngineObject header;
  bref<MenuPanel> mainPanel;       // 0x10: the pause page
  bref<Object> companion;          // 0x14: the resume count-down panel
  bref<MenuPanel> pausePanel;      // 0x18
  bref<MenuPanel> secondaryPanel;  // 0x1C
  bbool pauseHeld;                 // 0x20
  uint8_t pad21[3];
};
GUEST_FIELD(InGameMenuController, mainPanel, 0x10);
GUEST_FIELD(InGameMenuController, companion, 0x14);
GUEST_FIELD(InGameMenuController, secondaryPanel, 0x1C);
GUEST_FIELD(InGameMenuController, pauseHeld, 0x20);
GUEST_SIZE(InGameMenuController, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/in_game_menu_controller.functions.inc"
#include "script/fragment.h"
