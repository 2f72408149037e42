// The menu music screen on the stand-in screens menu (data/scenes/ScreenMenus) in frames, with
// the sound manager as the menu's companion sets it up from the stand-in sound object: the
// screen opened from the title puts the special track of the manager's scene number in front
// of the sound object's playlist and plays it, the menu's own sounds play beside it, and the
// next opening in another scene number changes the track.
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "menus/menu_screen.h"
#include "player/engine/audio.h"
#include "player/managed/list.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

class MenuMusicSceneTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    Manager()->startScreenName = gref<managed::String>(script().NewString("TitleScreen"));
    ASSERT_TRUE(eng().scenes().LoadSceneNow("ScreenMenus", &script().ctx()))
        << eng().scenes().last_error().Text();
    title_ = Screen("TitleScreen");
    music_ = Screen("MusicScreen");
  }
  gref<MenuScreen> Screen(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return gref<MenuScreen>();
    for (engine::Component* c : go->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) return gref<MenuScreen>(b->wrapper);
    }
    return gref<MenuScreen>();
  }
  bool Shown(gref<MenuScreen> screen) {
    return eng().scene().FindGameObject(screen.address)->active_self;
  }
  // A press of the word on slot 0's source for one frame, then frames with no button.
  void Press(int32_t word) {
    SetButtons(0, word);
    Step(0.1f);
    SetButtons(0, 0);
    for (int i = 0; i < 4; ++i) Step(0.1f);
  }
  // From the title, whose fourth entry opens the music screen.
  void OpenMusicScreen() {
    ASSERT_TRUE(Shown(title_));
    while (title_->current.get() != 3) Press(kMenuNext);
    Press(kMenuConfirm);
    ASSERT_TRUE(Shown(music_));
    ASSERT_FALSE(Shown(title_));
  }
  gref<SoundManager> Sound() {
    return script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  }
  std::vector<int32_t> Names() {
    std::vector<int32_t> out;
    const managed::ListRef names = Sound()->TrackNames.get();
    for (int32_t i = 0; i < managed::ListCount(names); ++i) {
      out.push_back(static_cast<int32_t>(managed::ListGet(names, i)));
    }
    return out;
  }
  engine::AudioSource& Source(uint32_t source) {
    return *eng().scene().FindAs<engine::AudioSource>(source);
  }
  std::string ClipOn(uint32_t source) {
    const engine::AudioClip* c = eng().scene().FindAs<engine::AudioClip>(Source(source).clip);
    return c ? c->name : "";
  }

  gref<MenuScreen> title_, music_;
};

TEST_F(MenuMusicSceneTest, TheMusicScreenPlaysTheSpecialTrackOfTheSceneNumber) {
  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 1);
  Step(0.1f);  // every behaviour starts; the companion sets the sound manager up
  ASSERT_TRUE(Sound()->TrackNames) << "the sound object's playlist";
  EXPECT_EQ(Names(), (std::vector<int32_t>{97, 98}));
  ASSERT_TRUE(Shown(title_));
  ASSERT_FALSE(Shown(music_));
  const uint32_t music = Sound()->MusicSource.raw.get();
  const uint32_t effects = Sound()->EffectsSource.raw.get();

  OpenMusicScreen();
  EXPECT_EQ(Names(), (std::vector<int32_t>{111, 97, 98}));
  EXPECT_EQ(ClipOn(music), "Music111");
  EXPECT_TRUE(Source(music).playing);
  EXPECT_EQ(ClipOn(effects), "Effect28") << "the confirm's sound, beside the music";
  Press(kMenuNext);  // a move within the screen: its sound, the music checked again
  EXPECT_EQ(music_->current.get(), 1);
  EXPECT_EQ(ClipOn(effects), "Effect29");
  EXPECT_EQ(ClipOn(music), "Music111");
  EXPECT_TRUE(Source(music).playing);
  EXPECT_EQ(Names(), (std::vector<int32_t>{111, 97, 98}));

  Press(kMenuBack);  // back to the title; the track stays
  ASSERT_TRUE(Shown(title_));
  EXPECT_EQ(ClipOn(music), "Music111");

  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 0);
  OpenMusicScreen();
  EXPECT_EQ(Names(), (std::vector<int32_t>{112, 97, 98}));
  EXPECT_EQ(ClipOn(music), "Music112");
  EXPECT_TRUE(Source(music).playing);
  Press(kMenuBack);

  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 7);  // the menus' own number
  OpenMusicScreen();
  EXPECT_EQ(Names(), (std::vector<int32_t>{97, 98}));
  EXPECT_EQ(ClipOn(music), "MenuTrack");
  EXPECT_TRUE(Source(music).playing);
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

}  // namespace
}  // namespace game_test
