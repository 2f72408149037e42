// ScreenFader: the screen effect component on the central manager's effect object. Not built yet:
// the position the manager writes before it begins.
#pragma once

#include "library.h"

struct ScreenFader {
  managed::EngineObject header;
  uint8_t pad10[0x1C - 0x10];
  be<float> x;  // 0x1C
  be<float> y;  // 0x20
  be<float> z;  // 0x24
};
GUEST_FIELD(ScreenFader, x, 0x1C);
GUEST_FIELD(ScreenFader, z, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/screen_fader.functions.inc"
#include "script/fragment.h"
