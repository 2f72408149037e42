// ToggleOptionItem: the two texts, the toggle and the confirm's writes.
#include "menus/items/toggle_option_item.h"

#include "class_library_stubs.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"

namespace {

gref<MenuItem> Item(gref<ToggleOptionItem> self) { return gref<MenuItem>(self.address); }

}  // namespace

void ToggleOptionItem_ctor(Frame& f, gref<ToggleOptionItem> self) {
  self->choiceTexts = managed::NewArray<StringRef>(SlotClass(f, kClassString), 2);
  fn::MenuItem_ctor(f, Item(self));
}

// The item's start: the texts once, in the language of that moment, then the base's build.
void ToggleOptionItem_Prepare(Frame& f, gref<ToggleOptionItem> self) {
  if (!self->textsBuilt) {
    self->choiceTexts.get()->set(0, stub::LocalizedText_GetText(f, kToggleFirstText));
    self->choiceTexts.get()->set(1, stub::LocalizedText_GetText(f, kToggleSecondText));
    self->textsBuilt = true;
  }
  script::CallVirtual(f, Item(self), kSlotItemBuildTexts);
}

void ToggleOptionItem_Apply(Frame&, gref<ToggleOptionItem> self) {
  self->base.fixedValueText = self->choiceTexts.get()->at(self->choice != 0 ? 1 : 0);
}

// Both steps: the choice's bitwise complement (0 and -1 swap).
void ToggleOptionItem_Toggle(Frame& f, gref<ToggleOptionItem> self) {
  self->choice = ~self->choice.get();
  fn::ToggleOptionItem_Apply(f, self);
  fn::MenuItem_RefreshTexts(f, Item(self));
}

void ToggleOptionItem_Activate(Frame& f, gref<ToggleOptionItem> self) {
  if (self->choice != 0) {
    stub::CentralManager_SetFlag(f, Manager(f), kToggleFlag);
    stub::CentralManager_SetSettingA(f, Manager(f), kToggleOptionOn);
  } else {
    stub::CentralManager_ClearFlag(f, Manager(f), kToggleFlag);
    stub::CentralManager_SetSettingA(f, Manager(f), kToggleOptionOff);
  }
  stub::CentralManager_SetTimeLimit(f, Manager(f), kToggleLimit);
}
