// GameTypeItem: a menu entry that prepares the central manager for one game type on confirm: it
// sets flags 8 and 0x80, drops the preset record and runs the game-type action its kind (0 to 8)
// selects, one of nine fixed sequences of manager calls.
#pragma once

#include <array>

#include "library.h"
#include "menus/menu_item.h"

struct GameTypeItem {
  MenuItem base;
  bref<managed::Delegate> action;  // 0xA4: bound at wake-up
  be<int32_t> kind;                // 0xA8: 0 to 8, kind k runs action k + 1
};
GUEST_FIELD(GameTypeItem, action, 0xA4);
GUEST_FIELD(GameTypeItem, kind, 0xA8);
GUEST_SIZE(GameTypeItem, 0xAC);

constexpr int32_t kGameTypeCount = 9;
constexpr int32_t kGameTypeFlag = 8;
constexpr int32_t kChallengeFlag = 0x80;

// The nine actions, in call order: clear flag 0x80 and reset the limits, the mode, the scene
// index, one human against no computer players, a preset record holding 0. kNoCall leaves a
// call out.
constexpr int32_t kNoCall = -1;
struct GameTypeSteps {
  bool reset_limits;
  int32_t mode, scene;
  bool one_human;
  bool preset_record;
};
constexpr std::array<GameTypeSteps, kGameTypeCount> kGameTypeSteps{{
    {false, 5, 9, false, false},              // action 1
    {false, 1, kNoCall, true, false},         // action 2
    {false, 6, 6, true, false},               // action 3
    {false, 4, kNoCall, true, false},         // action 4
    {true, kNoCall, kNoCall, true, false},    // action 5
    {false, 3, kNoCall, false, false},        // action 6
    {false, 0, 5, false, false},              // action 7
    {false, 2, kNoCall, false, false},        // action 8
    {false, kNoCall, kNoCall, false, true},   // action 9
}};

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/game_type_item.functions.inc"
#include "script/fragment.h"
