// LevelChoiceItem: a menu entry choosing one of fifteen levels; levels at or beyond the number of
// unlocked levels show as locked, and confirm loads the chosen level's scene by name unless it is
// locked or menu input is suspended.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct LevelChoiceItem {
  MenuItem base;
  bref<managed::String> titleText;      // 0xA4: text 114, fetched at the first start
  bref<ArrayOf<StringRef>> sceneNames;  // 0xA8: 15, in level order
  be<int32_t> index;                    // 0xAC: the chosen level, from 0
  be<int32_t> count;                    // 0xB0: 15
  bbool textsBuilt;                     // 0xB4
  uint8_t padB5[3];
};
GUEST_FIELD(LevelChoiceItem, titleText, 0xA4);
GUEST_FIELD(LevelChoiceItem, sceneNames, 0xA8);
GUEST_FIELD(LevelChoiceItem, index, 0xAC);
GUEST_FIELD(LevelChoiceItem, count, 0xB0);
GUEST_FIELD(LevelChoiceItem, textsBuilt, 0xB4);
GUEST_SIZE(LevelChoiceItem, 0xB8);

constexpr int32_t kLevelCount = 15;
constexpr int32_t kLevelTitleText = 114;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/level_choice_item.functions.inc"
#include "script/fragment.h"
