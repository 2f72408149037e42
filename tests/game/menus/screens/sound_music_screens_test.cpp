// The sound level screen (its steps of both levels on the real sound manager, the value where a
// fused multiply-add and two roundings part, its numbers, show, selection and confirm) and the
// menu music screen (the music by scene number and track 0, its back).
#include <cmath>
#include <string>
#include <vector>

#include "menus/screens/menu_music_screen.h"
#include "menus/screens/screens_fixture.h"
#include "menus/screens/sound_level_screen.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class SoundMusicScreensTest : public ScreensFixture {
 protected:
  float Level(int32_t channel) {
    return script().Call<float>(fn::SoundManager_GetLevel, sound(), channel);
  }
  void SetLevel(int32_t channel, float level) {
    script().Call(fn::SoundManager_SetLevel, sound(), channel, level);
  }
  std::string Shown(gref<MenuScreen> screen, int32_t item) {
    return script().ReadString(ItemOf(screen, item)->fixedValueText.raw.get());
  }
  std::vector<int32_t> TrackNames() {
    std::vector<int32_t> out;
    for (int i = 0; i < managed::ListCount(sound()->TrackNames.get()); ++i) {
      out.push_back(static_cast<int32_t>(managed::ListGet(sound()->TrackNames.get(), i)));
    }
    return out;
  }
};

// A step acts on the current item's level (item 0 the music, every other the effects), applies
// only the music level, rewrites both numbers and plays sound 30. The level 0.84999996 lowered is
// 0.7: one multiply-add rounded once gives 7.4999995, whose whole number is 7; rounding the
// product first would give 8.5 - 1 = 7.5 and so 0.8.
TEST_F(SoundMusicScreensTest, LevelSteps) {
  struct Case {
    const char* name;
    int32_t current;
    bool raise;
    float music, effects;          // before
    float music_after, effects_after;
    size_t applied;
  };
  const float below_085 = std::nextafter(0.85f, 0.0f);
  const std::vector<Case> cases = {
      {"music up", 0, true, 0.5f, 0.3f, 0.6f, 0.3f, 1},
      {"music down", 0, false, 0.5f, 0.3f, 0.4f, 0.3f, 1},
      {"effects up", 1, true, 0.5f, 0.3f, 0.5f, 0.4f, 0},
      {"effects down on a third item", 2, false, 0.5f, 0.3f, 0.5f, 0.2f, 0},
      {"music up past the top", 0, true, 1.0f, 0.3f, 1.0f, 0.3f, 1},
      {"effects down past the bottom", 1, false, 0.5f, 0.0f, 0.5f, 0.0f, 0},
      {"one rounding of the multiply-add", 0, false, below_085, 0.3f, 0.7f, 0.3f, 1},
      {"a level between the steps", 1, true, 0.5f, 0.33f, 0.5f, 0.4f, 0},
  };
  for (const Case& c : cases) {
    const auto screen = MakeScreenOf<SoundLevelScreen>("SoundLevelScreen", c.name, 3);
    screen->base.current = c.current;
    SetLevel(0, c.music);
    SetLevel(1, c.effects);
    sounds_.clear();
    const size_t applied = CountCalls("SoundManager::ApplyMusicLevelWithDefault", [&] {
      script().Call(c.raise ? fn::SoundLevelScreen_StepItemForward
                            : fn::SoundLevelScreen_StepItemBack,
                    screen);
    });
    EXPECT_EQ(Level(0), c.music_after) << c.name;
    EXPECT_EQ(Level(1), c.effects_after) << c.name;
    EXPECT_EQ(applied, c.applied) << c.name;
    EXPECT_EQ(sounds_, (std::vector<int32_t>{30})) << c.name;
    EXPECT_EQ(Shown(screen.as<MenuScreen>(), 0), fmt::format("{}", std::round(c.music_after * 10)))
        << c.name;
    EXPECT_EQ(Shown(screen.as<MenuScreen>(), 1),
              fmt::format("{}", std::round(c.effects_after * 10)))
        << c.name;
    EXPECT_EQ(Shown(screen.as<MenuScreen>(), 2), "") << c.name << ": a third item shows nothing";
  }
}

// The selection moves without testing the slide or the count, refreshes the numbers and plays 29;
// confirm goes back with 38 alone, or does nothing without a previous screen.
TEST_F(SoundMusicScreensTest, LevelScreenSelectionAndConfirm) {
  const auto screen = MakeScreenOf("SoundLevelScreen", "levels", 2);
  const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
  ShowNow(screen);
  ItemOf(screen, 0)->moving = true;
  SetLevel(0, 0.3f);
  for (int32_t expected : {1, 0, 1}) {
    script().Call(fn::SoundLevelScreen_SelectNext, screen.as<SoundLevelScreen>());
    EXPECT_EQ(screen->selection.get(), expected);
    EXPECT_EQ(screen->current.get(), expected) << "laid out";
  }
  script().Call(fn::SoundLevelScreen_SelectPrevious, screen.as<SoundLevelScreen>());
  EXPECT_EQ(screen->selection.get(), 0);
  EXPECT_EQ(sounds_, (std::vector<int32_t>(4, 29)));
  EXPECT_EQ(Shown(screen, 0), "3");

  sounds_.clear();
  Press(screen, kMenuConfirm);
  EXPECT_TRUE(Active(screen)) << "no previous screen";
  EXPECT_TRUE(sounds_.empty());
  screen->previous = previous;
  Press(screen, kMenuConfirm);
  EXPECT_FALSE(Active(screen));
  EXPECT_TRUE(Active(previous));
  EXPECT_EQ(sounds_, (std::vector<int32_t>{38}));
}

// The show refreshes the numbers before the layout and leaves a first pair it does not own as it
// is; an owned pair is switched on.
TEST_F(SoundMusicScreensTest, LevelScreenShow) {
  const auto screen = MakeScreenOf("SoundLevelScreen", "levels", 2);
  engine::GameObject* a = MakeObject("first-a");
  engine::GameObject* b = MakeObject("first-b", false);
  screen->firstGroupA = gref<Object>(a->wrapper);
  screen->firstGroupB = gref<Object>(b->wrapper);
  SetLevel(1, 0.7f);
  screen->selection = 1;
  script().Call(fn::SoundLevelScreen_Show, screen.as<SoundLevelScreen>());
  EXPECT_TRUE(static_cast<bool>(screen->shown));
  EXPECT_TRUE(Active(screen));
  EXPECT_TRUE(a->active_self) << "not owned: left on";
  EXPECT_FALSE(b->active_self) << "not owned: left off";
  EXPECT_EQ(Shown(screen, 1), "7");
  EXPECT_EQ(screen->current.get(), 1) << "laid out";
  screen->showFirstGroup = true;
  script().Call(fn::SoundLevelScreen_Show, screen.as<SoundLevelScreen>());
  EXPECT_TRUE(b->active_self);
}

// Fewer than two items: the numbers raise the list's exception, and a selection move ends there,
// before its layout and sound; an empty list's previous selection is -1 when it fails.
TEST_F(SoundMusicScreensTest, LevelScreenWithTooFewItems) {
  const auto one = MakeScreenOf("SoundLevelScreen", "one", 1);
  ShowNow(one);
  EXPECT_EQ(RaisedKind([&] {
              script().Call(fn::SoundLevelScreen_SelectNext, one.as<SoundLevelScreen>());
            }),
            managed::ExceptionKind::kArgumentOutOfRange);
  EXPECT_TRUE(sounds_.empty());
  const auto none = MakeScreenOf("SoundLevelScreen", "none", 0);
  EXPECT_EQ(RaisedKind([&] {
              script().Call(fn::SoundLevelScreen_SelectPrevious, none.as<SoundLevelScreen>());
            }),
            managed::ExceptionKind::kArgumentOutOfRange);
  EXPECT_EQ(none->selection.get(), -1);
}

// The music by the scene number: 1 wants the special track 111 at track 0, 0 wants 112, any other
// none; a shown screen's every window layout checks it, then starts the playlist when track 0 is
// current. The playlist starts as the level leaves it (tracks 5 and 97).
TEST_F(SoundMusicScreensTest, MenuMusicByScene) {
  struct Case {
    int32_t scene;
    int32_t before;  // a special track in front first, 0 none
    std::vector<int32_t> names;
  };
  const std::vector<Case> cases = {
      {1, 112, {111, 5, 97}}, {1, 111, {111, 5, 97}}, {1, 0, {111, 5, 97}},
      {0, 111, {112, 5, 97}}, {0, 112, {112, 5, 97}}, {0, 0, {112, 5, 97}},
      {2, 111, {5, 97}},      {2, 112, {5, 97}},      {7, 0, {5, 97}},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("scene {} after {}", c.scene, c.before);
    while (managed::ListCount(sound()->TrackNames.get()) > 2) {
      script().Call(fn::SoundManager_RemoveTrackAt, sound(), 0);
    }
    if (c.before != 0) script().Call(fn::SoundManager_AddSpecialTrack, sound(), c.before);
    script().Call(fn::CentralManager_SetSceneIndex, Manager(), c.scene);
    const gref<MenuScreen> screen = MakeScreenOf("MenuMusicScreen", name, 1);
    ShowNow(screen);
    const size_t starts = CountCalls("SoundManager::PlayCurrentTrack", [&] {
      script().Call(fn::MenuScreen_Show, screen);
    });
    EXPECT_EQ(TrackNames(), c.names) << name;
    EXPECT_EQ(starts, 1u) << name << ": track 0 is current";
    EXPECT_EQ(screen->current.get(), 0) << name << ": laid out";
    if (c.names.front() > 100) {
      const uint32_t clip = managed::ListGet(sound()->TrackClips.get(), 0);
      EXPECT_EQ(clip, (c.names.front() == 111 ? sound()->SpecialClip111 : sound()->SpecialClip112)
                          .raw.get())
          << name;
      EXPECT_NE(clip, 0u) << name << ": the sound object's clip";
    }
  }
}

// Another current track is not started; a hidden screen's layout touches no music; every
// selection move of the shown screen checks the music again.
TEST_F(SoundMusicScreensTest, MenuMusicStartsOnlyTrackZeroAndOnlyWhenShown) {
  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 1);
  const gref<MenuScreen> screen = MakeScreenOf("MenuMusicScreen", "music", 2);
  sound()->CurrentTrack = 1;
  const auto count = [&](const char* symbol, auto run) { return CountCalls(symbol, run); };
  EXPECT_EQ(count("SoundManager::AddSpecialTrack", [&] {
              script().Call(fn::MenuScreen_Hide, screen);
            }),
            0u);
  EXPECT_EQ(TrackNames(), (std::vector<int32_t>{5, 97}));
  ShowNow(screen);
  EXPECT_EQ(count("SoundManager::PlayCurrentTrack", [&] {
              script().Call(fn::MenuScreen_Show, screen);
            }),
            0u);
  EXPECT_EQ(TrackNames(), (std::vector<int32_t>{111, 5, 97}));
  // An empty screen lays nothing out and touches no music.
  const gref<MenuScreen> empty = MakeScreenOf("MenuMusicScreen", "empty", 0);
  ShowNow(empty);
  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 3);
  script().Call(fn::MenuMusicScreen_LayoutWindow, empty.as<MenuMusicScreen>(), empty->areaSize,
                empty->areaScale, empty->areaOffset);
  EXPECT_EQ(TrackNames(), (std::vector<int32_t>{111, 5, 97}));
  ItemOf(screen, 0)->moving = false;  // the show's slide is over
  script().Call(fn::MenuScreen_SelectNext, screen);
  EXPECT_EQ(TrackNames(), (std::vector<int32_t>{5, 97}));
  EXPECT_EQ(screen->selection.get(), 1);
}

// Back clears the challenge flag and then sets the time limit to 0 (so the limit lands), with or
// without a screen to go back to; the back itself is the base back's.
TEST_F(SoundMusicScreensTest, MenuMusicBack) {
  for (bool with_previous : {false, true}) {
    const gref<MenuScreen> screen = MakeScreenOf("MenuMusicScreen", "music", 1);
    const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
    ShowNow(screen);
    if (with_previous) screen->previous = previous;
    Manager()->flags = 0x80 | 0x8;
    Manager()->timeLimit = 45;
    sounds_.clear();
    Press(screen, kMenuBack);
    EXPECT_EQ(Manager()->flags.get(), 0x8) << with_previous;
    EXPECT_EQ(Manager()->timeLimit.get(), 0u) << with_previous;
    EXPECT_EQ(Active(screen), !with_previous);
    EXPECT_EQ(Active(previous), with_previous);
    EXPECT_EQ(sounds_, with_previous ? std::vector<int32_t>{38} : std::vector<int32_t>{});
  }
}

}  // namespace
}  // namespace game_test
