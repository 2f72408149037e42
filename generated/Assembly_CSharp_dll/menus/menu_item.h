// MenuItem: one selectable entry of a menu screen. It shows itself as a background object with a
// label text and, when it carries a value, a value text, each with a shadow copy; it builds them
// from prefabs when the scene gives it no background, takes their strings from the text table
// and slides its background between the screen's layout slots with the focused or unfocused
// colour and scale. Item kinds derive from it and replace its virtual operations.
#pragma once

#include "library.h"
#include "script/calls.h"

struct MenuScreen;

struct MenuItem {
  managed::EngineObject header;
  bref<managed::String> fixedValueText;  // 0x10
  bref<Object> backgroundTexture;        // 0x14
  bref<MenuScreen> targetScreen;         // 0x18
  bref<Object> background;               // 0x1C: a game object
  bref<Object> labelText;                // 0x20
  bref<Object> labelShadowText;          // 0x24
  bref<Object> valueText;                // 0x28
  bref<Object> valueShadowText;          // 0x2C
  bbool removeFlagA;                     // 0x30
  bbool removeFlagB;                     // 0x31
  bbool removeFlagC;                     // 0x32
  uint8_t pad33[1];
  be<int32_t> labelTextId;               // 0x34: 82 = none
  bbool hasValue;                        // 0x38
  bbool useFixedValueText;               // 0x39
  uint8_t pad3A[2];
  be<int32_t> valueTextId;               // 0x3C: 82 = none, 46 = fixedValueText
  bbool focused;                         // 0x40
  bbool noBackground;                    // 0x41
  bbool disabled;                        // 0x42
  uint8_t pad43[1];
  unity::Vector2 labelOffset;            // 0x44
  unity::Vector2 valueOffset;            // 0x4C
  Vector3 moveTarget;                    // 0x54
  Vector3 moveStart;                     // 0x60
  bbool moving;                          // 0x6C
  uint8_t pad6D[3];
  be<float> moveElapsed;                 // 0x70
  be<float> moveDuration;                // 0x74
  be<float> moveProgress;                // 0x78
  Vector3 movePosition;                  // 0x7C
  be<float> viewY;                       // 0x88
  Vector3 focusScale;                    // 0x8C
  Vector3 baseScale;                     // 0x98
};
GUEST_FIELD(MenuItem, fixedValueText, 0x10);
GUEST_FIELD(MenuItem, targetScreen, 0x18);
GUEST_FIELD(MenuItem, background, 0x1C);
GUEST_FIELD(MenuItem, valueShadowText, 0x2C);
GUEST_FIELD(MenuItem, removeFlagC, 0x32);
GUEST_FIELD(MenuItem, labelTextId, 0x34);
GUEST_FIELD(MenuItem, hasValue, 0x38);
GUEST_FIELD(MenuItem, valueTextId, 0x3C);
GUEST_FIELD(MenuItem, disabled, 0x42);
GUEST_FIELD(MenuItem, labelOffset, 0x44);
GUEST_FIELD(MenuItem, moveTarget, 0x54);
GUEST_FIELD(MenuItem, moving, 0x6C);
GUEST_FIELD(MenuItem, movePosition, 0x7C);
GUEST_FIELD(MenuItem, viewY, 0x88);
GUEST_FIELD(MenuItem, baseScale, 0x98);
GUEST_SIZE(MenuItem, 0xA4);

// The item's own virtual operations, in slot order behind the engine object's.
constexpr uint32_t kSlotItemMoveTo = 0x38;
constexpr uint32_t kSlotItemApply = 0x3C;
constexpr uint32_t kSlotItemStepForward = 0x40;
constexpr uint32_t kSlotItemStepBack = 0x44;
constexpr uint32_t kSlotItemActivate = 0x48;
constexpr uint32_t kSlotItemBuildTexts = 0x4C;
constexpr uint32_t kSlotItemGetValueText = 0x50;
constexpr uint32_t kSlotItemPrepare = 0x54;
constexpr uint32_t kSlotItemApplyDefaultStyle = 0x58;

constexpr int32_t kNoTextId = 82;
constexpr int32_t kFixedValueTextId = 46;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_item.functions.inc"
#include "script/fragment.h"

// The look fields from eight float constants in a row of the library's table, starting at
// first_constant: the focus scale's x, y and z, the factor that scales it into the base scale, the
// label offset's x and y and the value offset's x and y; then, when asked, `background` := a
// copy of the background prefab named by the text constant at prefab (the default background's
// unless told; a copy that is not a game object: invalid cast). The default style and the item
// kinds with their own layout constants share it.
void ApplyItemStyle(Frame& f, gref<MenuItem> self, uint32_t first_constant, bool with_background,
                    uint32_t prefab = kMiBackgroundPrefab);
static_assert(kMiStyleFactor == kMiFocusScale + 3 && kMiLabelOffset == kMiFocusScale + 4 &&
              kMiValueOffset == kMiFocusScale + 6);
