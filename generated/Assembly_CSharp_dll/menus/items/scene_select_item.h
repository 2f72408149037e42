// SceneSelectItem: a menu entry that selects the scene of the coming match (one of six scene
// indexes, by its kind 0 to 5) when confirmed. Kind 1 stays locked until every preset is
// completed, kind 2 until the extra scene is unlocked; a locked item shows its hint and ignores
// confirm.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct SceneSelectItem {
  MenuItem base;
  bref<managed::Delegate> action;  // 0xA4: the scene choice, bound at wake-up
  be<int32_t> kind;                // 0xA8: 0 to 5
};
GUEST_FIELD(SceneSelectItem, action, 0xA4);
GUEST_FIELD(SceneSelectItem, kind, 0xA8);
GUEST_SIZE(SceneSelectItem, 0xAC);

constexpr int32_t kSceneSelectKinds = 6;
// The locked kinds and the hint text each shows while locked.
constexpr int32_t kSceneKindAllPresets = 1;
constexpr int32_t kSceneKindExtraScene = 2;
constexpr int32_t kAllPresetsHintText = 168;
constexpr int32_t kExtraSceneHintText = 169;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/scene_select_item.functions.inc"
#include "script/fragment.h"
