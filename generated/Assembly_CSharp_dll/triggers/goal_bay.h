// GoalBay: a bay of the level that a player character reaches. The first character that claims it
// shows its marker there and starts its effect; from then on, and while the bay is closed, a
// character that enters it is hit.
#pragma once

#include "library.h"

struct PlayerCharacter;
struct Renderer;

struct GoalBay {
  managed::EngineObject header;
  bref<Object> coverObject;                // 0x10: its game object's renderer shows a closed bay
  bref<Renderer> coverRenderer;            // 0x14: a second cover; its animation plays on Close
  bref<ArrayOf<gref<Object>>> markers;     // 0x18: 4 marker clones, by player index
  bref<ArrayOf<gref<Object>>> effects;     // 0x1C: 4 effect clones, by player index
  bbool closed;                            // 0x20: taken or closed; read by the match set-up
  uint8_t pad21[3];                        // 0x21
};
GUEST_FIELD(GoalBay, coverObject, 0x10);
GUEST_FIELD(GoalBay, coverRenderer, 0x14);
GUEST_FIELD(GoalBay, markers, 0x18);
GUEST_FIELD(GoalBay, effects, 0x1C);
GUEST_FIELD(GoalBay, closed, 0x20);
GUEST_SIZE(GoalBay, 0x24);

struct GoalBayStatics {
  Colour debugColour;  // 0x00
};
GUEST_SIZE(GoalBayStatics, 16);

constexpr int32_t kGoalBaySlots = 4;  // markers and effects, one per player index

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/goal_bay.functions.inc"
#include "script/fragment.h"
