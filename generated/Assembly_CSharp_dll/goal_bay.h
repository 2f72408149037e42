// GoalBay: a goal a player character claims. Not built yet: its fields, which
// the computer players read (closed: taken or closed, so a player entering it
// is hit), and the stubs the player character calls.
#pragma once

#include "library.h"

struct PlayerCharacter;

struct GoalBay {
  managed::EngineObject header;
  bref<Object> coverObject;             // 0x10: its renderer shows while closed
  bref<Object> coverRenderer;           // 0x14: shown while closed
  bref<ArrayOf<gref<Object>>> markers;  // 0x18: per-player marker clones
  bref<ArrayOf<gref<Object>>> effects;  // 0x1C: per-player effect clones
  bbool closed;                         // 0x20
  uint8_t pad21[3];                     // 0x21
};
GUEST_FIELD(GoalBay, coverObject, 0x10);
GUEST_FIELD(GoalBay, coverRenderer, 0x14);
GUEST_FIELD(GoalBay, markers, 0x18);
GUEST_FIELD(GoalBay, effects, 0x1C);
GUEST_FIELD(GoalBay, closed, 0x20);
GUEST_SIZE(GoalBay, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "goal_bay.functions.inc"
#include "script/fragment.h"
