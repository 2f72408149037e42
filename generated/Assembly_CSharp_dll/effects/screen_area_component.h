// ScreenAreaComponent: the main camera's record of the menu screen area, which the menus write:
// a changed flag and the stored screen size and two offsets.
#pragma once

#include "library.h"

struct ScreenAreaComponent {
  managed::EngineObject header;
  bbool changed;         // 0x10
  uint8_t pad11[3];
  be<float> size;        // 0x14
  be<float> offsetX;     // 0x18
  be<float> offsetY;     // 0x1C
};
GUEST_FIELD(ScreenAreaComponent, changed, 0x10);
GUEST_FIELD(ScreenAreaComponent, offsetY, 0x1C);
GUEST_SIZE(ScreenAreaComponent, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/screen_area_component.functions.inc"
#include "script/fragment.h"
