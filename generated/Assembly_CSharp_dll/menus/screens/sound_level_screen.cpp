// SoundLevelScreen: the numbers are read from the sound manager at every show, step and selection
// move. A step computes A x level +/- B as one fused multiply-add rounded once to single
// precision, takes the engine's whole-number rounding of it and scales that by C; the sound
// manager bounds the new level. Only the music level is applied to the music afterwards.
#include "menus/screens/sound_level_screen.h"

#include <cmath>

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "script/calls.h"
#include "sound/sound_manager.h"

namespace {

uint32_t LevelConstants(int32_t channel) {
  return kSlsLevels + (channel == kMusicChannel ? 0 : kSlsPerLevel);
}

// Item `channel` shows whole(level x display scale) in the float's text form.
void ShowLevel(Frame& f, gref<MenuScreen> screen, int32_t channel) {
  const float level = stub::SoundManager_GetLevel(f, stub::SoundManager_get_Instance(f), channel);
  const float scaled = script::ToSingle(
      script::Widen(level) * script::Widen(SlotFloat(f, LevelConstants(channel) + kSlsDisplay)));
  const float shown = stub::Mathf_Round(f, scaled);
  ScreenItem(f, screen, channel)->fixedValueText =
      stub::Single_ToString(f, f.AllocValue(be<float>(shown)));
  fn::MenuItem_RefreshTexts(f, ScreenItem(f, screen, channel));
}

void StepLevel(Frame& f, gref<SoundLevelScreen> self, bool raise) {
  const int32_t channel = self.as<MenuScreen>()->current == 0 ? kMusicChannel : kEffectsChannel;
  const uint32_t k = LevelConstants(channel) + (raise ? kSlsRaise : kSlsLower);
  const gref<SoundManager> sound = stub::SoundManager_get_Instance(f);
  const float level = stub::SoundManager_GetLevel(f, sound, channel);
  const float b = SlotFloat(f, k + 1);
  const float sum = std::fma(SlotFloat(f, k), level, raise ? b : -b);
  const float next = script::ToSingle(script::Widen(SlotFloat(f, k + 2)) *
                                      script::Widen(stub::Mathf_Round(f, sum)));
  stub::SoundManager_SetLevel(f, sound, channel, next);
  if (channel == kMusicChannel) stub::SoundManager_ApplyMusicLevelWithDefault(f, sound);
  fn::SoundLevelScreen_RefreshLevelTexts(f, self);
  PlayMenuSound(f, kSoundStep);
}

// Neither tests the selected item's slide nor the item count.
void MoveSelection(Frame& f, gref<SoundLevelScreen> self, bool forward) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  const int32_t last = ScreenItemCount(f, screen) - 1;
  if (forward) {
    screen->selection = screen->selection == last ? 0 : screen->selection + 1;
  } else {
    screen->selection = screen->selection == 0 ? last : screen->selection - 1;
  }
  fn::SoundLevelScreen_RefreshLevelTexts(f, self);
  LayoutWindowStored(f, screen);
  PlayMenuSound(f, kSoundMove);
}

}  // namespace

void SoundLevelScreen_RefreshLevelTexts(Frame& f, gref<SoundLevelScreen> self) {
  ShowLevel(f, self.as<MenuScreen>(), kMusicChannel);
  ShowLevel(f, self.as<MenuScreen>(), kEffectsChannel);
}

void SoundLevelScreen_StepItemForward(Frame& f, gref<SoundLevelScreen> self) {
  StepLevel(f, self, true);
}
void SoundLevelScreen_StepItemBack(Frame& f, gref<SoundLevelScreen> self) {
  StepLevel(f, self, false);
}
void SoundLevelScreen_SelectNext(Frame& f, gref<SoundLevelScreen> self) {
  MoveSelection(f, self, true);
}
void SoundLevelScreen_SelectPrevious(Frame& f, gref<SoundLevelScreen> self) {
  MoveSelection(f, self, false);
}

// No confirm sound and no item action: the screen's back.
void SoundLevelScreen_Confirm(Frame& f, gref<SoundLevelScreen> self) {
  script::CallVirtual(f, self, kSlotScreenGoBack);
}

// Unlike the base show, a clear first-pair flag leaves the first pair as it is.
void SoundLevelScreen_Show(Frame& f, gref<SoundLevelScreen> self) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  screen->shown = true;
  if (screen->showFirstGroup) {
    SwitchScreenPair(f, screen->firstGroupA.raw, screen->firstGroupB.raw, true);
  }
  if (screen->showSecondGroup) {
    SwitchScreenPair(f, screen->secondGroupA.raw, screen->secondGroupB.raw, true);
  }
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), true);
  fn::SoundLevelScreen_RefreshLevelTexts(f, self);
  LayoutWindowStored(f, screen);
}
