// SettingsScreen: the sound settings: a music row and an effects row, each a whole number in a
// text of the scene, and two markers at the selected row. While its object is active it merges
// every player's buttons each frame; a new press steps the selected row's level up or down
// through the sound manager (which clamps it), moves the selection, or closes the screen. Closing
// fades, shows the menu page the screen belongs to, hides the screen and saves the settings.
// The rows read and write the levels through the sound manager every time and keep no copy.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct SettingsScreen {
  managed::EngineObject header;
  bref<Object> markerA;                  // 0x10: game object
  bref<Object> markerB;                  // 0x14: game object
  bref<ArrayOf<uint32_t>> valueTexts;    // 0x18: text meshes, one per row
  bref<ArrayOf<uint32_t>> setters;       // 0x1C: LevelSetter, one per row
  bref<ArrayOf<uint32_t>> getters;       // 0x20: LevelGetter, one per row
  bref<MenuPanel> owningPanel;           // 0x24: the page the screen returns to
  be<uint32_t> unused28;                 // 0x28: a word no operation reads
  be<int32_t> buttons;                   // 0x2C: every player's buttons this frame
  be<int32_t> previousButtons;           // 0x30
  be<int32_t> row;                       // 0x34: the selected row
};
GUEST_FIELD(SettingsScreen, valueTexts, 0x18);
GUEST_FIELD(SettingsScreen, setters, 0x1C);
GUEST_FIELD(SettingsScreen, getters, 0x20);
GUEST_FIELD(SettingsScreen, owningPanel, 0x24);
GUEST_FIELD(SettingsScreen, buttons, 0x2C);
GUEST_FIELD(SettingsScreen, previousButtons, 0x30);
GUEST_FIELD(SettingsScreen, row, 0x34);
GUEST_SIZE(SettingsScreen, 0x38);

// The sound manager's channels and the rows that edit them.
constexpr int32_t kSettingsMusicChannel = 0;
constexpr int32_t kSettingsEffectsChannel = 1;
constexpr uint32_t kSettingsMusicRow = 0;
constexpr uint32_t kSettingsEffectsRow = 1;
constexpr uint32_t kSettingsRows = 2;
// The sound the effects row plays at its new level.
constexpr int32_t kSettingsEffectsSound = 30;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/settings_screen.functions.inc"
#include "script/fragment.h"
