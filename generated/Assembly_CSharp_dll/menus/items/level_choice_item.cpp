// LevelChoiceItem: the level's text by the unlocked count, the stepping with wrap over every
// level, and the guarded scene load.
#include "menus/items/level_choice_item.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "menus/items/wrapped_step.h"
#include "menus/press_start_behaviour.h"

namespace {

gref<MenuItem> Item(gref<LevelChoiceItem> self) { return gref<MenuItem>(self.address); }

// The order matters: Apply builds the value text from the new index, and RefreshTexts then brings
// the entry's texts up to date with it.
void StepTo(Frame& f, gref<LevelChoiceItem> self, int32_t index) {
  self->index = index;
  fn::LevelChoiceItem_Apply(f, self);
  fn::MenuItem_RefreshTexts(f, Item(self));
}

}  // namespace

void LevelChoiceItem_ctor(Frame& f, gref<LevelChoiceItem> self) {
  const Array<StringRef> names =
      managed::NewArray<StringRef>(SlotClass(f, kClassString), kLevelCount);
  for (uint32_t i = 0; i < kLevelCount; ++i) names->set(i, SlotString(f, kLciSceneNames + i));
  self->sceneNames = names;
  // Equals the length of sceneNames, and is the limit both step methods wrap at; the two must
  // change together.
  self->count = kLevelCount;
  fn::MenuItem_ctor(f, Item(self));
}

// The item's start: the title text once, then the base's build.
void LevelChoiceItem_Prepare(Frame& f, gref<LevelChoiceItem> self) {
  // The title is looked up at the first preparation only; later ones reuse it, but still run the
  // base's build.
  if (!self->textsBuilt) {
    self->titleText = stub::LocalizedText_GetText(f, kLevelTitleText);
    self->textsBuilt = true;
  }
  script::CallVirtual(f, Item(self), kSlotItemBuildTexts);
}

// The index counts from 0, so a counterA of 3 unlocks indexes 0 to 2, shown as levels 1 to 3, and
// a counterA of 0 unlocks none.
bool LevelChoiceItem_IsUnlocked(Frame& f, gref<LevelChoiceItem> self) {
  return self->index < Manager(f)->settings.counterA;
}

// "<title><separator><n>" for an unlocked level, "<locked prefix><n>" for a locked one (n from 1).
void LevelChoiceItem_Apply(Frame& f, gref<LevelChoiceItem> self) {
  const StringRef number = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->index + 1)));
  if (fn::LevelChoiceItem_IsUnlocked(f, self)) {
    self->base.fixedValueText = stub::String_Concat3(f, self->titleText.get(),
                                                     SlotString(f, kMiDefaultValueText), number);
  } else {
    self->base.fixedValueText = stub::String_Concat2(f, SlotString(f, kLciLockedPrefix), number);
  }
}

// Locked levels are not skipped: stepping can land on one, which then shows the locked text and
// ignores confirm.
void LevelChoiceItem_StepForward(Frame& f, gref<LevelChoiceItem> self) {
  StepTo(f, self, NextWrapped(self->index, self->count));
}

void LevelChoiceItem_StepBack(Frame& f, gref<LevelChoiceItem> self) {
  StepTo(f, self, PreviousWrapped(self->index, self->count));
}

void LevelChoiceItem_Activate(Frame& f, gref<LevelChoiceItem> self) {
  // Both guards return silently, leaving the entry and the current scene as they are.
  if (stub::PressStartBehaviour_IsInputSuspended(f)) return;
  if (!fn::LevelChoiceItem_IsUnlocked(f, self)) return;
  // The array is read with the index itself, not the displayed number: the level shown as 1 loads
  // entry 0.
  stub::Application_LoadLevel(
      f, self->sceneNames.get()->at(static_cast<uint32_t>(self->index.get())));
}
