// ToggleOptionItem: a menu entry with two choices (texts 170 and 171); either step switches to
// the other, and confirm writes the choice as flag 8 with match option 5 or 0, and match limit
// 300.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct ToggleOptionItem {
  MenuItem base;
  bref<ArrayOf<StringRef>> choiceTexts;  // 0xA4: 2, filled at the first start
  be<int32_t> choice;                    // 0xA8: 0 the first choice, any other the second
  bbool textsBuilt;                      // 0xAC
  uint8_t padAD[3];
};
GUEST_FIELD(ToggleOptionItem, choiceTexts, 0xA4);
GUEST_FIELD(ToggleOptionItem, choice, 0xA8);
GUEST_FIELD(ToggleOptionItem, textsBuilt, 0xAC);
GUEST_SIZE(ToggleOptionItem, 0xB0);

constexpr int32_t kToggleFirstText = 170;
constexpr int32_t kToggleSecondText = 171;
constexpr int32_t kToggleFlag = 8;
constexpr int32_t kToggleOptionOn = 5;
constexpr int32_t kToggleOptionOff = 0;
constexpr uint32_t kToggleLimit = 300;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/toggle_option_item.functions.inc"
#include "script/fragment.h"
