// HumanCountItem: a menu entry choosing 2 to 4 human players for a match without computer
// players; confirm sets flag 2 and the human count and clears flag 0x100.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct HumanCountItem {
  MenuItem base;
  be<int32_t> count;  // 0xA4: 2 to 4
};
GUEST_FIELD(HumanCountItem, count, 0xA4);
GUEST_SIZE(HumanCountItem, 0xA8);

constexpr int32_t kHumanCountStart = 2;
constexpr int32_t kHumanCountRaiseBound = 3;  // raised only while at most this
constexpr int32_t kHumanCountLowerBound = 3;  // lowered only while at least this
constexpr int32_t kNoComputersFlag = 2;
constexpr int32_t kHumanCountClearedFlag = 0x100;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/human_count_item.functions.inc"
#include "script/fragment.h"
