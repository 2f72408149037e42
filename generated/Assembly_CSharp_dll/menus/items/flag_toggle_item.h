// FlagToggleItem: a menu entry whose confirm switches the central manager's flag 0x100 on (any
// choice but 0) or off (choice 0, which also gives the manager's human player count back its
// reset value 1). A menu offers the two states as two entries with different choices.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct FlagToggleItem {
  MenuItem base;
  be<int32_t> choice;  // 0xA4: 0 switches the flag off, any other value on (scene data)
};
GUEST_FIELD(FlagToggleItem, choice, 0xA4);
GUEST_SIZE(FlagToggleItem, 0xA8);

constexpr int32_t kToggledFlag = 0x100;
constexpr int32_t kToggleOffHumans = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/flag_toggle_item.functions.inc"
#include "script/fragment.h"
