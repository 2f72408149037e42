// StepSettingScreen: the value is read from the manager once, at start, and written back at start
// and after every step. The steps play no sound and act whichever item is current.
#include "menus/screens/step_setting_screen.h"

#include "class_library_stubs.h"
#include "manager/central_manager.h"
#include "script/calls.h"

namespace {

// Item 0 shows the value as its decimal text.
void ShowValue(Frame& f, gref<StepSettingScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  ScreenItem(f, screen, 0)->fixedValueText =
      stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->settingValue)));
  fn::MenuItem_RefreshTexts(f, ScreenItem(f, screen, 0));
}

void Step(Frame& f, gref<StepSettingScreen> self, int32_t by) {
  self->settingValue = self->settingValue + by;
  ShowValue(f, self);
  fn::StepSettingScreen_StoreValue(f, self);
}

}  // namespace

void StepSettingScreen_Start(Frame& f, gref<StepSettingScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  fn::MenuScreen_SetUp(f, screen);
  script::CallVirtual(f, screen, kSlotScreenBuildLayoutSlots);
  StartShownFromScene(screen);
  self->settingValue = Manager(f)->settings.offset;
  fn::StepSettingScreen_StoreValue(f, self);
  ShowValue(f, self);
  if (!screen->shown) script::CallVirtual(f, screen, kSlotScreenHide);
}

void StepSettingScreen_StepItemForward(Frame& f, gref<StepSettingScreen> self) {
  if (self->settingValue >= kStepSettingMax) return;
  Step(f, self, 1);
}

void StepSettingScreen_StepItemBack(Frame& f, gref<StepSettingScreen> self) {
  if (self->settingValue <= kStepSettingMin) return;
  Step(f, self, -1);
}

void StepSettingScreen_StoreValue(Frame& f, gref<StepSettingScreen> self) {
  Manager(f)->settings.offset = self->settingValue;
}
