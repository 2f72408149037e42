// SoundLevelScreen: shows the sound manager's music level (item 0) and effects level (item 1, and
// every later item) as whole numbers and steps the current item's level with the value-step
// buttons; confirm leaves the screen as back does.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct SoundLevelScreen {
  MenuScreen base;  // no fields of its own
};
GUEST_SIZE(SoundLevelScreen, 0x90);

// Each level's seven constants, in a row of the table: the display scale, then the raising step's
// A, B and C (new level = C x whole(A x level + B)) and the lowering step's (C x whole(A x level -
// B)).
constexpr uint32_t kSlsDisplay = 0;
constexpr uint32_t kSlsRaise = 1;
constexpr uint32_t kSlsLower = 4;
constexpr uint32_t kSlsPerLevel = 7;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/sound_level_screen.functions.inc"
#include "script/fragment.h"
