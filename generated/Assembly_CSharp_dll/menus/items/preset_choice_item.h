// PresetChoiceItem: a menu entry choosing one of twenty presets (fixed match set-ups with a goal);
// its value line shows the preset's name, an optional marker is tinted by whether the shown
// preset is completed, and confirm writes the whole set-up into the central manager.
#pragma once

#include <array>

#include "library.h"
#include "menus/menu_item.h"

struct PresetChoiceItem {
  MenuItem base;
  bref<ArrayOf<StringRef>> presetNames;  // 0xA4: 20, filled at the first start
  bref<Object> marker;                   // 0xA8: a game object; may be absent
  be<int32_t> count;                     // 0xAC: 20
  bbool namesBuilt;                      // 0xB0
  uint8_t padB1[3];
  be<int32_t> choice;                    // 0xB4: the shown preset
};
GUEST_FIELD(PresetChoiceItem, presetNames, 0xA4);
GUEST_FIELD(PresetChoiceItem, marker, 0xA8);
GUEST_FIELD(PresetChoiceItem, count, 0xAC);
GUEST_FIELD(PresetChoiceItem, namesBuilt, 0xB0);
GUEST_FIELD(PresetChoiceItem, choice, 0xB4);
GUEST_SIZE(PresetChoiceItem, 0xB8);

constexpr int32_t kPresetCount = 20;
// Names: presets 0 to 7 are texts 85 to 92, presets 8 to 19 texts 116 to 127.
constexpr int32_t kPresetFirstNameText = 85;
constexpr int32_t kPresetSecondGroup = 8;
constexpr int32_t kPresetSecondGroupNameText = 116;

// What a confirm writes for each preset after the common set-up and its group's mode; kNoWrite
// leaves the call (or the record field) out.
constexpr int32_t kNoWrite = -1;
struct PresetSteps {
  int32_t scene, limit, target, goal_kind, goal_count, final_goal;
};
// Columns: scene index, match limit, target score, goal kind, goal count, final preset goal.
constexpr std::array<PresetSteps, kPresetCount> kPresetSteps{{
    {kNoWrite, 60, kNoWrite, kNoWrite, kNoWrite, 0},  // 0
    {kNoWrite, 50, kNoWrite, kNoWrite, kNoWrite, 4},  // 1
    {kNoWrite, 45, kNoWrite, kNoWrite, kNoWrite, 9},  // 2
    {kNoWrite, 40, kNoWrite, kNoWrite, kNoWrite, 14},  // 3
    {2, 30, kNoWrite, kNoWrite, kNoWrite, 0},  // 4
    {4, 20, kNoWrite, kNoWrite, kNoWrite, 0},  // 5
    {3, 20, kNoWrite, kNoWrite, kNoWrite, 1},  // 6
    {5, 30, kNoWrite, kNoWrite, kNoWrite, 2},  // 7
    {2, kNoWrite, kNoWrite, 4, 1, 0},  // 8
    {4, kNoWrite, kNoWrite, 4, 3, 0},  // 9
    {3, kNoWrite, kNoWrite, 4, 3, 2},  // 10
    {5, kNoWrite, kNoWrite, 4, 3, 4},  // 11
    {2, kNoWrite, 10000, kNoWrite, kNoWrite, 0},  // 12
    {4, kNoWrite, 10000, kNoWrite, kNoWrite, 2},  // 13
    {3, kNoWrite, 10000, kNoWrite, kNoWrite, 3},  // 14
    {5, kNoWrite, 10000, kNoWrite, kNoWrite, 4},  // 15
    {2, kNoWrite, kNoWrite, 1, 3, 0},  // 16
    {4, kNoWrite, kNoWrite, 1, 3, 2},  // 17
    {3, kNoWrite, kNoWrite, 1, 7, 2},  // 18
    {5, kNoWrite, kNoWrite, 1, 7, 4},  // 19
}};

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/preset_choice_item.functions.inc"
#include "script/fragment.h"
