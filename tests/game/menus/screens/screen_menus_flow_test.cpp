// The stand-in screens menu in frames: from the title to the sound levels screen, whose steps
// move the music level and its number, back to the title, then to the match set-up screen, whose
// selection walks its items and whose steps keep every item's shown count current, and whose back
// leaves for the menus' scene; and the title's scene-load entry, whose confirm sets its game state
// before its scene loads.
#include <string>
#include <vector>

#include "menus/items/player_count_base_item.h"
#include "menus/items/scene_load_item_a.h"
#include "menus/screens/screens_fixture.h"

namespace game_test {
namespace {

class ScreenMenusFlowTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    if (HasFatalFailure()) return;
    eng().scenes().RegisterScene("MainMenu", [this](engine::Engine&) { menus_loaded_ += 1; });
    eng().scenes().RegisterScene("Credits", [this](engine::Engine&) {
      credits_state_.push_back(Manager()->gameState.get());
    });
    Manager()->startScreenName = gref<managed::String>(script().NewString("TitleScreen"));
    ASSERT_TRUE(eng().scenes().LoadSceneNow("ScreenMenus", &script().ctx()));
    for (const char* name : {"TitleScreen", "SoundScreen", "SetupScreen", "ReadyScreen"}) {
      screens_.push_back(Find(name));
    }
  }
  gref<MenuScreen> Find(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    for (engine::Component* c : go->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) return gref<MenuScreen>(b->wrapper);
    }
    return gref<MenuScreen>();
  }
  // Which screens are shown, by their objects.
  std::vector<bool> ShownScreens() {
    std::vector<bool> out;
    for (gref<MenuScreen> s : screens_) out.push_back(Active(s));
    return out;
  }
  // A press of the word on slot 0's source for one frame, then frames with no button.
  void Press(int32_t word) {
    SetButtons(0, word);
    Step(0.1f);
    SetButtons(0, 0);
    for (int i = 0; i < 4; ++i) Step(0.1f);
  }
  std::string Value(gref<MenuScreen> screen, int32_t item) {
    return script().ReadString(ItemOf(screen, item)->fixedValueText.raw.get());
  }
  float MusicLevel() { return script().Call<float>(fn::SoundManager_GetLevel, sound(), 0); }

  std::vector<gref<MenuScreen>> screens_;
  int menus_loaded_ = 0;
  std::vector<int32_t> credits_state_;  // the game state each time the credits scene loads
};

TEST_F(ScreenMenusFlowTest, SoundLevelsThenTheSetUpItems) {
  Step(0.1f);  // every behaviour starts; the companion lays the screens out
  ASSERT_EQ(ShownScreens(), (std::vector<bool>{true, false, false, false}));
  EXPECT_TRUE(script().logs().matching("Exception").empty()) << "no start failed";
  const gref<MenuScreen> sound_screen = screens_[1];
  const gref<MenuScreen> setup = screens_[2];

  Press(kMenuConfirm);  // the sound entry
  ASSERT_EQ(ShownScreens(), (std::vector<bool>{false, true, false, false}));
  script().Call(fn::SoundManager_SetLevel, sound(), 0, 0.5f);
  Press(kMenuStepBack);  // the music item is current: the music level steps down
  EXPECT_EQ(MusicLevel(), 0.4f);
  EXPECT_EQ(Manager()->settings.channel0Level.get(), 0.4f);
  EXPECT_EQ(Value(sound_screen, 0), "4");
  Press(kMenuStepForward);
  Press(kMenuStepForward);
  EXPECT_EQ(MusicLevel(), 0.6f);
  EXPECT_EQ(Value(sound_screen, 0), "6");
  Press(kMenuNext);  // the effects item: the music level stays
  EXPECT_EQ(sound_screen->current.get(), 1);
  Press(kMenuStepBack);
  EXPECT_EQ(MusicLevel(), 0.6f);
  Press(kMenuConfirm);  // confirm leaves as back does
  ASSERT_EQ(ShownScreens(), (std::vector<bool>{true, false, false, false}));

  Press(kMenuNext);
  Press(kMenuConfirm);  // the set-up entry
  ASSERT_EQ(ShownScreens(), (std::vector<bool>{false, false, true, false}));
  const auto counts =
      gref<PlayerCountBaseItemStatics>(managed::StaticFields(Slot(kClassPlayerCountBaseItem)));
  const int32_t humans = counts->humanCount;
  EXPECT_EQ(Value(setup, 0), std::to_string(humans)) << "refreshed by the layout";
  Press(kMenuStepForward);  // one more human: every item's count shown anew
  EXPECT_EQ(counts->humanCount.get(), humans + 1);
  EXPECT_EQ(Value(setup, 0), std::to_string(humans + 1));
  EXPECT_EQ(Value(setup, 1), std::to_string(counts->computerCount.get()));
  for (int32_t expected : {1, 2, 0}) {  // the selection walks the three items and wraps
    Press(kMenuNext);
    EXPECT_EQ(setup->current.get(), expected);
  }
  EXPECT_EQ(menus_loaded_, 0);
  Press(kMenuBack);  // the set-up is left for the menus' scene
  EXPECT_EQ(menus_loaded_, 1);
}

TEST_F(ScreenMenusFlowTest, TheCreditsEntryLoadsItsSceneInItsState) {
  Step(0.1f);
  ASSERT_EQ(ShownScreens(), (std::vector<bool>{true, false, false, false}));
  Manager()->gameState = 0;
  Press(kMenuNext);
  Press(kMenuNext);  // the third entry
  EXPECT_EQ(screens_[0]->current.get(), 2);
  EXPECT_TRUE(credits_state_.empty());
  Press(kMenuConfirm);
  EXPECT_EQ(credits_state_, (std::vector<int32_t>{kSceneLoadItemAState}));
  EXPECT_TRUE(script().logs().matching("Exception").empty());
}

}  // namespace
}  // namespace game_test
