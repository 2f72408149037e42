// MenuMusicScreen: the music runs on the sound manager's track 0, where a special track goes in
// front of the playlist. The music is checked at every window layout of the shown screen, before
// the items move; a hidden screen's layout does nothing, music included.
#include "menus/screens/menu_music_screen.h"

#include "manager/central_manager.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kMusicSceneA = 1;  // plays the special track 111
constexpr int32_t kMusicSceneB = 0;  // plays the special track 112

void FitMusic(Frame& f) {
  const gref<SoundManager> sound = stub::SoundManager_get_Instance(f);
  const int32_t scene = stub::CentralManager_GetSceneIndex(f, Manager(f));
  const auto playing = [&](int32_t id) {
    return stub::SoundManager_IsTrackNameAt(f, sound, 0, id);
  };
  if (scene == kMusicSceneA || scene == kMusicSceneB) {
    const int32_t wanted = scene == kMusicSceneA ? kSpecialTrack111 : kSpecialTrack112;
    const int32_t other = scene == kMusicSceneA ? kSpecialTrack112 : kSpecialTrack111;
    if (playing(other)) stub::SoundManager_RemoveTrackAt(f, sound, 0);
    if (!playing(wanted)) stub::SoundManager_AddSpecialTrack(f, sound, wanted);
  } else if (playing(kSpecialTrack111) || playing(kSpecialTrack112)) {
    stub::SoundManager_RemoveTrackAt(f, sound, 0);
  }
  if (stub::SoundManager_GetCurrentTrack(f, sound) == 0) {
    stub::SoundManager_PlayCurrentTrack(f, sound);
  }
}

}  // namespace

// The flag and the limit change whether or not there is a screen to go back to; the back itself
// goes through the base back's entry, so its trace runs.
void MenuMusicScreen_GoBack(Frame& f, gref<MenuMusicScreen> self) {
  stub::CentralManager_ClearFlag(f, Manager(f), kCmFlagChallenge);
  stub::CentralManager_SetTimeLimit(f, Manager(f), 0);
  fn::MenuScreen_GoBack(f, self.as<MenuScreen>());
}

void MenuMusicScreen_LayoutWindow(Frame& f, gref<MenuMusicScreen> self, unity::Vector2 size,
                                  unity::Vector2 scale, unity::Vector2 offset) {
  const gref<MenuScreen> screen = self.as<MenuScreen>();
  if (!screen->shown || ScreenItemCount(f, screen) == 0) return;
  FitMusic(f);
  LayoutWindowSlots(f, screen, size, scale, offset, nullptr);
}
