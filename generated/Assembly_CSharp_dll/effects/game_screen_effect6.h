// GameScreenEffect6: a full-screen effect switched on and off from outside: while active each
// rendered frame is drawn through its material, otherwise copied unchanged.
#pragma once

#include "library.h"

struct GameScreenEffect6 {
  managed::EngineObject header;
  bref<Object> shader;    // 0x10: looked up by name at start when missing
  bref<Object> material;  // 0x14: made from shader by the base, kept
  bbool active;           // 0x18: clear: the image is copied unchanged
  uint8_t pad19[3];
};
GUEST_FIELD(GameScreenEffect6, shader, 0x10);
GUEST_FIELD(GameScreenEffect6, material, 0x14);
GUEST_FIELD(GameScreenEffect6, active, 0x18);
GUEST_SIZE(GameScreenEffect6, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/game_screen_effect6.functions.inc"
#include "script/fragment.h"
