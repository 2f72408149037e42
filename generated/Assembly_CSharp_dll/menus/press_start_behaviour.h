// PressStartBehaviour: the stage chooser. The player of slot 0 steps through fifteen stages with
// two direction buttons, starts an unlocked one with confirm and closes the chooser with back.
// Its static operations gate input on the notice overlay: while a notice is shown, menus ignore
// confirm and back, and the chooser only closes the notice.
#pragma once

#include "library.h"

struct PressStartBehaviour {
  managed::EngineObject header;
  bref<Object> TextDisplay;                   // 0x10: a text component
  bref<Object> StyleCompanion;                // 0x14: handed to the font set with the display
  bref<ArrayOf<StringRef>> SceneNames;        // 0x18: the fifteen stages' scenes
  be<int32_t> PreviousButtons;                // 0x1C: the word of the previous update
  be<int32_t> SelectedIndex;                  // 0x20: 0 to 14
};
GUEST_FIELD(PressStartBehaviour, TextDisplay, 0x10);
GUEST_FIELD(PressStartBehaviour, StyleCompanion, 0x14);
GUEST_FIELD(PressStartBehaviour, SceneNames, 0x18);
GUEST_FIELD(PressStartBehaviour, PreviousButtons, 0x1C);
GUEST_FIELD(PressStartBehaviour, SelectedIndex, 0x20);
GUEST_SIZE(PressStartBehaviour, 0x24);

constexpr int32_t kStageCount = 15;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/press_start_behaviour.functions.inc"
#include "script/fragment.h"
