// StepSettingScreen: a menu screen whose value steps change one whole-number setting of the
// manager's settings record, between -10 and 10, shown on its first item; it takes its shown
// state at start from the scene instead of the screen-name test.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct StepSettingScreen {
  MenuScreen base;
  be<int32_t> settingValue;  // 0x90: the setting as shown; the steps hold it within the limits
};
GUEST_FIELD(StepSettingScreen, settingValue, 0x90);
GUEST_SIZE(StepSettingScreen, 0x94);

constexpr int32_t kStepSettingMin = -10;
constexpr int32_t kStepSettingMax = 10;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/screens/step_setting_screen.functions.inc"
#include "script/fragment.h"
