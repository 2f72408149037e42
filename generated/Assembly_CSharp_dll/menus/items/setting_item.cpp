// SettingItem: the option switch and the track choice, and the two kinds' operations that the
// match setting item shares.
#include "menus/items/setting_item.h"

#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "sound/sound_manager.h"

namespace {

gref<MenuItem> Item(gref<SettingItem> self) { return gref<MenuItem>(self.address); }

}  // namespace

// Changes only the stored option; the manager's flag keeps its old state until
// CopyOptionSwitchToFlag runs at a confirm.
void FlipOptionSwitch(Frame& f) {
  const gref<CentralManager> manager = Manager(f);
  manager->settings.optionFlag = !manager->settings.optionFlag;
}

// Returns whether the kind was handled, so a caller with further kinds can supply its own text. It
// only stores the text; the caller must refresh the item afterwards.
bool SetSettingValueText(Frame& f, gref<MenuItem> item, int32_t kind) {
  if (kind == kSettingKindOptionSwitch) {
    const bool on = Manager(f)->settings.optionFlag;
    item->fixedValueText =
        stub::LocalizedText_GetText(f, on ? kOptionSwitchOnText : kOptionSwitchOffText);
    return true;
  }
  if (kind == kSettingKindTrack) {
    item->fixedValueText =
        stub::SoundManager_GetCurrentTrackTitle(f, stub::SoundManager_get_Instance(f));
    return true;
  }
  return false;
}

// Clears as well as sets, so a flag left from an earlier confirm does not outlast the option being
// switched off.
void CopyOptionSwitchToFlag(Frame& f) {
  if (Manager(f)->settings.optionFlag) {
    stub::CentralManager_SetFlag(f, Manager(f), kOptionSwitchFlag);
  } else {
    stub::CentralManager_ClearFlag(f, Manager(f), kOptionSwitchFlag);
  }
}

// The item's start: the base's build, the first track made current (whatever the kind), the
// value shown.
void SettingItem_Prepare(Frame& f, gref<SettingItem> self) {
  script::CallVirtual(f, Item(self), kSlotItemBuildTexts);
  // Must precede Apply, so that a track item shows the first track's title rather than the
  // previous one's.
  stub::SoundManager_SelectTrack(f, stub::SoundManager_get_Instance(f), 0);
  fn::SettingItem_Apply(f, self);
}

// The helper's result is ignored: an item of another kind keeps its text and is merely refreshed.
void SettingItem_Apply(Frame& f, gref<SettingItem> self) {
  SetSettingValueText(f, Item(self), self->kind);
  fn::MenuItem_RefreshTexts(f, Item(self));
}

void SettingItem_StepForward(Frame& f, gref<SettingItem> self) {
  if (self->kind == kSettingKindOptionSwitch) FlipOptionSwitch(f);
  // The step selects the track without a call to play it, unlike the match setting item's step.
  if (self->kind == kSettingKindTrack) {
    stub::SoundManager_NextTrack(f, stub::SoundManager_get_Instance(f));
  }
  fn::SettingItem_Apply(f, self);
}

void SettingItem_StepBack(Frame& f, gref<SettingItem> self) {
  if (self->kind == kSettingKindOptionSwitch) FlipOptionSwitch(f);
  if (self->kind == kSettingKindTrack) {
    stub::SoundManager_PreviousTrack(f, stub::SoundManager_get_Instance(f));
  }
  fn::SettingItem_Apply(f, self);
}

// Runs for either kind; a track choice needs nothing here because each step has already passed it
// to the sound manager.
void SettingItem_Activate(Frame& f, gref<SettingItem>) { CopyOptionSwitchToFlag(f); }
