// SettingItem: a menu entry showing and changing a setting by its kind: 0 the settings record's
// option switch (texts 44 and 72), 1 the sound manager's music track (the selection only). A
// confirm copies the option switch into the manager's flag 0x40. The fuller MatchSettingItem
// shares the two kinds' operations declared here.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct SettingItem {
  MenuItem base;
  be<int32_t> kind;  // 0xA4
};
GUEST_FIELD(SettingItem, kind, 0xA4);
GUEST_SIZE(SettingItem, 0xA8);

constexpr int32_t kSettingKindOptionSwitch = 0;
constexpr int32_t kSettingKindTrack = 1;
constexpr int32_t kOptionSwitchOnText = 44;
constexpr int32_t kOptionSwitchOffText = 72;
constexpr int32_t kOptionSwitchFlag = 0x40;

// The settings record's option switch turned over.
void FlipOptionSwitch(Frame& f);
// The value text of the option switch or the track kind into the item's fixedValueText; false
// (and the text left as it is) for any other kind.
bool SetSettingValueText(Frame& f, gref<MenuItem> item, int32_t kind);
// The manager's flag 0x40 set while the option switch is on, cleared otherwise.
void CopyOptionSwitchToFlag(Frame& f);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/setting_item.functions.inc"
#include "script/fragment.h"
