// GameScreenEffect7: the main camera's screen effect with a history. Not built yet: the fields
// the player character reads and writes and the stub it resets the history through.
#pragma once

#include "library.h"

struct GameScreenEffect7 {
  managed::EngineObject header;
  uint8_t pad10[0x20 - 0x10];
  bref<Object> history;  // 0x20: the object the history holds
  uint8_t pad24[0x29 - 0x24];
  bbool active;  // 0x29: the history flag
  uint8_t pad2A[2];
};
GUEST_FIELD(GameScreenEffect7, history, 0x20);
GUEST_FIELD(GameScreenEffect7, active, 0x29);
GUEST_SIZE(GameScreenEffect7, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/game_screen_effect7.functions.inc"
#include "script/fragment.h"
