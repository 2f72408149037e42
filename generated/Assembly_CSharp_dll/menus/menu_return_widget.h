// MenuReturnWidget: leaves the level for the menu scene. Its action hides its panel, chooses the
// menu screen shown first for the preset, the challenge flag or the game mode, resets the manager
// to its defaults, selects the menu music and loads the menu scene.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"
#include "menus/menu_widget.h"

struct MenuReturnWidget {
  managed::EngineObject header;
  bref<MenuPanel> owningPanel;  // 0x10: found at start; empty without a parent
};
GUEST_FIELD(MenuReturnWidget, owningPanel, 0x10);
GUEST_SIZE(MenuReturnWidget, 0x14);

// The menu music's track id and the menu scene's index.
constexpr int32_t kMenuMusicTrack = 97;
constexpr int32_t kMenuSceneIndex = 7;
// The manager's challenge flag, which chooses the second screen name.
constexpr int32_t kReturnChallengeFlag = 0x80;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_return_widget.functions.inc"
#include "script/fragment.h"

// Which of the six screen names (kMrwScreenNames + the index) the menu scene opens on: the
// default while a preset record is set, the challenge name while the challenge flag is set, else
// by the game mode. The quit confirmation leaves a match with the same choice.
uint32_t MenuScreenNameIndex(Frame& f, int32_t mode);
