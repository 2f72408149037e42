// MatchSettingItem: the fuller setting entry. Kinds 0 and 1 as SettingItem's (a track step also
// starts the track), kind 2 steps a limit by 60 and kind 3 a count by 1, both kept by the class
// for all its items and shown only (text 84 at their open ends). A confirm copies the option
// switch into flag 0x40 and, without a preset and outside modes 0 and 3, writes match option 5
// and the mode's match limit.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct MatchSettingItem {
  MenuItem base;
  be<int32_t> kind;  // 0xA4
};
GUEST_FIELD(MatchSettingItem, kind, 0xA4);
GUEST_SIZE(MatchSettingItem, 0xA8);

struct MatchSettingItemStatics {
  be<int32_t> limitValue;  // 0x00: 45 at first, steps of 60
  be<int32_t> countValue;  // 0x04: 5 at first, 1 to 11
};
GUEST_FIELD(MatchSettingItemStatics, countValue, 0x04);
GUEST_SIZE(MatchSettingItemStatics, 8);

constexpr int32_t kMatchKindLimit = 2;
constexpr int32_t kMatchKindCount = 3;
constexpr int32_t kLimitStart = 45;
constexpr int32_t kLimitStep = 60;
constexpr int32_t kLimitRaiseBound = 599;  // raised only while at most this
constexpr int32_t kCountStart = 5;
constexpr int32_t kCountRaiseBound = 10;   // raised only while at most this
constexpr int32_t kCountLowerBound = 2;    // lowered only while at least this
constexpr int32_t kCountOpenEnd = 11;      // from here on the count shows text 84
constexpr int32_t kOpenEndText = 84;
constexpr int32_t kMatchOptionOfSettings = 5;
constexpr int32_t kLimitOfMode6 = 90;
constexpr int32_t kLimitOfOtherModes = 45;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/match_setting_item.functions.inc"
#include "script/fragment.h"
