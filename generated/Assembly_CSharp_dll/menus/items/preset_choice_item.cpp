// PresetChoiceItem: the names, the stepping with wrap, the marker's tint and the preset's
// set-up written into the central manager.
#include "menus/items/preset_choice_item.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "menus/items/wrapped_step.h"
#include "save/unlock_entry.h"

namespace {

gref<MenuItem> Item(gref<PresetChoiceItem> self) { return gref<MenuItem>(self.address); }

gref<UnlockEntry> Record(Frame& f) { return Manager(f)->scoreUnlock.get(); }

void StepTo(Frame& f, gref<PresetChoiceItem> self, int32_t choice) {
  self->choice = choice;
  fn::PresetChoiceItem_Apply(f, self);
  fn::MenuItem_RefreshTexts(f, Item(self));
}

}  // namespace

void PresetChoiceItem_ctor(Frame& f, gref<PresetChoiceItem> self) {
  self->presetNames = managed::NewArray<StringRef>(SlotClass(f, kClassString), kPresetCount);
  self->count = kPresetCount;
  fn::MenuItem_ctor(f, Item(self));
}

// The item's start: the names once, in the language of that moment, then the base's build.
void PresetChoiceItem_Prepare(Frame& f, gref<PresetChoiceItem> self) {
  if (!self->namesBuilt) {
    for (int32_t i = 0; i < kPresetCount; ++i) {
      const int32_t id = i < kPresetSecondGroup
                             ? kPresetFirstNameText + i
                             : kPresetSecondGroupNameText + (i - kPresetSecondGroup);
      self->presetNames.get()->set(static_cast<uint32_t>(i), stub::LocalizedText_GetText(f, id));
    }
    self->namesBuilt = true;
  }
  script::CallVirtual(f, Item(self), kSlotItemBuildTexts);
}

void PresetChoiceItem_Apply(Frame& f, gref<PresetChoiceItem> self) {
  self->base.fixedValueText =
      self->presetNames.get()->at(static_cast<uint32_t>(self->choice.get()));
  const uint32_t marker = self->marker.raw;
  if (!stub::Object_op_Implicit(f, marker)) return;
  const int32_t completed = Manager(f)->settings.unlockBits;
  const bool done = (completed & (1 << (self->choice.get() & 31))) != 0;
  const uint32_t material =
      stub::Renderer_get_material(f, stub::GameObject_get_renderer(f, marker));
  stub::Material_SetColor(f, material, SlotString(f, kMiColourProperty),
                          done ? stub::Color_get_green(f) : stub::Color_get_white(f));
}

void PresetChoiceItem_StepForward(Frame& f, gref<PresetChoiceItem> self) {
  StepTo(f, self, NextWrapped(self->choice, self->count));
}

void PresetChoiceItem_StepBack(Frame& f, gref<PresetChoiceItem> self) {
  StepTo(f, self, PreviousWrapped(self->choice, self->count));
}

// One human against no computer players, a preset record holding the preset's number, the
// group's mode (and scene or target), then the preset's own scene, limit, goals and final goal.
// The record's second goal is written 1 and then overwritten by the preset goal call after it.
void PresetChoiceItem_Activate(Frame& f, gref<PresetChoiceItem> self) {
  const int32_t p = self->choice;
  stub::CentralManager_SetHumanPlayers(f, Manager(f), 1);
  stub::CentralManager_SetComputerPlayers(f, Manager(f), 0);
  stub::CentralManager_SetSettingA(f, Manager(f), 0);
  stub::CentralManager_SetScoreUnlock(f, Manager(f), true, p);
  stub::CentralManager_SetTimeLimit(f, Manager(f), 45);
  Record(f)->totalThreshold = 1;
  stub::CentralManager_SetScoreUnlockValue(f, Manager(f), 0);
  if (p <= 3) {
    stub::CentralManager_SetSceneIndex(f, Manager(f), 6);
    stub::CentralManager_SetMode(f, Manager(f), 6);
  } else if (p <= 7) {
    stub::CentralManager_SetMode(f, Manager(f), 4);
    stub::CentralManager_SetScoreTarget(f, Manager(f), 3000);
  } else {
    stub::CentralManager_SetMode(f, Manager(f), 1);
  }
  if (static_cast<uint32_t>(p) >= kPresetCount) return;
  const PresetSteps& s = kPresetSteps[static_cast<size_t>(p)];
  if (s.scene != kNoWrite) stub::CentralManager_SetSceneIndex(f, Manager(f), s.scene);
  if (s.limit != kNoWrite) {
    stub::CentralManager_SetTimeLimit(f, Manager(f), static_cast<uint32_t>(s.limit));
  }
  if (s.target != kNoWrite) stub::CentralManager_SetScoreTarget(f, Manager(f), s.target);
  if (s.goal_kind != kNoWrite) Record(f)->eventKind = s.goal_kind;
  if (s.goal_count != kNoWrite) Record(f)->eventThreshold = static_cast<uint32_t>(s.goal_count);
  stub::CentralManager_SetScoreUnlockValue(f, Manager(f), s.final_goal);
}
