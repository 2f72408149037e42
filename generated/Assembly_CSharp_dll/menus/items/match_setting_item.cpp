// MatchSettingItem: the four kinds' steps and texts, the slide with its own move time, and the
// match settings a confirm writes.
#include "menus/items/match_setting_item.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "menus/items/setting_item.h"
#include "sound/sound_manager.h"

namespace {

// The cast keeps the address, which holds because base is the first member of the struct.
gref<MenuItem> Item(gref<MatchSettingItem> self) { return gref<MenuItem>(self.address); }
gref<MatchSettingItemStatics> Values(Frame& f) {
  return script::Statics<MatchSettingItemStatics>(f, SlotClass(f, kClassMatchSettingItem));
}

// The conversion takes its number by address, so the value is first placed in memory allocated
// from the frame.
StringRef Decimal(Frame& f, int32_t value) {
  return stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value)));
}

}  // namespace

// Both values belong to the class, so a step made on one item carries over to every other item of
// the same kind.
void MatchSettingItem_cctor(Frame& f) {
  Values(f)->limitValue = kLimitStart;
  Values(f)->countValue = kCountStart;
}

// The item's start: the base's build, then the value (which refreshes the texts).
void MatchSettingItem_Prepare(Frame& f, gref<MatchSettingItem> self) {
  // The build comes before Apply because Apply ends by refreshing the texts.
  script::CallVirtual(f, Item(self), kSlotItemBuildTexts);
  fn::MatchSettingItem_Apply(f, self);
}

void MatchSettingItem_ApplyDefaultStyle(Frame& f, gref<MatchSettingItem> self) {
  ApplyItemStyle(f, Item(self), kMsiStyle, !self->base.noBackground);
}

// A track item shows the current track before it moves; the slide takes the class's own time.
void MatchSettingItem_MoveTo(Frame& f, gref<MatchSettingItem> self, unity::Vector2 slot,
                             unity::Vector2 size, unity::Vector2 scale, unity::Vector2 offset) {
  // Without a live background object the whole move is skipped, including the track refresh and
  // the change of move time.
  if (!stub::Object_op_Implicit(f, self->base.background.raw)) return;
  if (self->kind == kSettingKindTrack) {
    // The current track is kept by the sound manager, not by the item, so the title stored here
    // may be out of date by now.
    fn::MatchSettingItem_Apply(f, self);
    fn::MenuItem_RefreshTexts(f, Item(self));
  }
  self->base.moveDuration = SlotFloat(f, kMsiMoveDuration);
  fn::MenuItem_MoveTo(f, Item(self), slot, size, scale, offset);
}

// The shared helper serves kinds 0 and 1 and returns false for the rest, which are handled here.
// An unknown kind keeps its old text but is still refreshed.
void MatchSettingItem_Apply(Frame& f, gref<MatchSettingItem> self) {
  if (!SetSettingValueText(f, Item(self), self->kind)) {
    if (self->kind == kMatchKindLimit) {
      const int32_t limit = Values(f)->limitValue;
      // Zero and below count as the open end: one step down from 45 gives -15, which shows text
      // 84.
      self->base.fixedValueText =
          limit <= 0 ? stub::LocalizedText_GetText(f, kOpenEndText) : Decimal(f, limit);
    } else if (self->kind == kMatchKindCount) {
      const int32_t count = Values(f)->countValue;
      // A count of 10 is shown as a number, while 11, the highest reachable, shows text 84.
      self->base.fixedValueText =
          count < kCountOpenEnd ? Decimal(f, count) : stub::LocalizedText_GetText(f, kOpenEndText);
    }
  }
  fn::MenuItem_RefreshTexts(f, Item(self));
}

namespace {

// One step by kind, raising or lowering; then the value shown.
void Step(Frame& f, gref<MatchSettingItem> self, bool raise) {
  const gref<MatchSettingItemStatics> values = Values(f);
  switch (self->kind.get()) {
    case kSettingKindOptionSwitch:
      // The switch has two states, so raising and lowering do the same.
      FlipOptionSwitch(f);
      break;
    case kSettingKindTrack:
      if (raise) {
        stub::SoundManager_NextTrack(f, stub::SoundManager_get_Instance(f));
      } else {
        stub::SoundManager_PreviousTrack(f, stub::SoundManager_get_Instance(f));
      }
      // Runs after the track change, since it plays whatever track is then current.
      fn::MatchSettingItem_StartTrackMusic(f, self);
      break;
    case kMatchKindLimit:
      // The bound is tested before the step, so 585 still rises to 645, where raising stops.
      if (raise && values->limitValue <= kLimitRaiseBound) {
        values->limitValue = values->limitValue + kLimitStep;
      } else if (!raise && values->limitValue > 0) {
        values->limitValue = values->limitValue - kLimitStep;
      }
      break;
    case kMatchKindCount:
      // The same test before the step lets 10 become 11 and, when lowering, 2 become 1, so the
      // count stays within 1 to 11.
      if (raise && values->countValue <= kCountRaiseBound) {
        values->countValue = values->countValue + 1;
      } else if (!raise && values->countValue >= kCountLowerBound) {
        values->countValue = values->countValue - 1;
      }
      break;
    default:
      break;
  }
  fn::MatchSettingItem_Apply(f, self);
}

}  // namespace

void MatchSettingItem_StepForward(Frame& f, gref<MatchSettingItem> self) { Step(f, self, true); }

void MatchSettingItem_StepBack(Frame& f, gref<MatchSettingItem> self) { Step(f, self, false); }

void MatchSettingItem_Activate(Frame& f, gref<MatchSettingItem> self) {
  fn::MatchSettingItem_ApplyMatchSettings(f, self);
}

// The shown limit and count are written nowhere; the mode is asked anew for each test.
void MatchSettingItem_ApplyMatchSettings(Frame& f, gref<MatchSettingItem>) {
  // Comes before the early returns, so the flag is updated even with a preset or in modes 0 and 3.
  CopyOptionSwitchToFlag(f);
  // A non-null record means a preset is in force, and its option and time limit must not be
  // overwritten.
  if (Manager(f)->scoreUnlock.raw != 0) return;
  if (stub::CentralManager_GetMode(f, Manager(f)) == 0) return;
  if (stub::CentralManager_GetMode(f, Manager(f)) == 3) return;
  stub::CentralManager_SetSettingA(f, Manager(f), kMatchOptionOfSettings);
  const bool mode6 = stub::CentralManager_GetMode(f, Manager(f)) == 6;
  stub::CentralManager_SetTimeLimit(f, Manager(f), mode6 ? kLimitOfMode6 : kLimitOfOtherModes);
}

void MatchSettingItem_StartTrackMusic(Frame& f, gref<MatchSettingItem>) {
  stub::SoundManager_PlayCurrentTrack(f, stub::SoundManager_get_Instance(f));
}

// Restarts the current track for a track item only; the other kinds leave the music alone.
void MatchSettingItem_ResumeMusic(Frame& f, gref<MatchSettingItem> self) {
  if (self->kind == kSettingKindTrack) fn::MatchSettingItem_StartTrackMusic(f, self);
}
