// GameScreenEffect8: a full-screen transition run once per activation: while active its progress
// advances with the frame time and the image is drawn through its material with the progress and
// a second parameter; at the end value it switches itself off.
#pragma once

#include "library.h"

struct GameScreenEffect8 {
  managed::EngineObject header;
  bref<Object> shader;          // 0x10: looked up by name at start when missing
  bref<Object> material;        // 0x14: made from shader by the base, kept
  be<float> progress;           // 0x18: the first float parameter
  be<float> secondParameter;    // 0x1C: the second float parameter
  bbool active;                 // 0x20: clear: the image is copied unchanged
  uint8_t pad21[3];
};
GUEST_FIELD(GameScreenEffect8, shader, 0x10);
GUEST_FIELD(GameScreenEffect8, material, 0x14);
GUEST_FIELD(GameScreenEffect8, progress, 0x18);
GUEST_FIELD(GameScreenEffect8, secondParameter, 0x1C);
GUEST_FIELD(GameScreenEffect8, active, 0x20);
GUEST_SIZE(GameScreenEffect8, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/game_screen_effect8.functions.inc"
#include "script/fragment.h"
