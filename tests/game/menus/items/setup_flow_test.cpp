// The set-up flows in frames on the stand-in set-up menus: a game type, one human against three
// computer players, a scene (the locked one refused on the way), and the confirm that requests
// the scene; and the game type that leads to the presets, a preset, and its scene. The manager
// ends as the items' tables say.
#include <map>
#include <string>
#include <vector>

#include "effects/screen_area_component.h"
#include "menus/items/items_fixture.h"
#include "menus/items/player_count_base_item.h"
#include "menus/items/scene_select_item.h"
#include "save/unlock_entry.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

class SetupFlowTest : public ItemsFixture {
 protected:
  void SetUp() override {
    ItemsFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    testing_support::RecordSceneLoads(eng().scenes(), loads_, {"Level4", "BonusLevel"});
    // The menu the return to the menus (or the title) names to be shown first.
    Manager()->startScreenName = gref<managed::String>(script().NewString("GameTypeScreen"));
    ASSERT_TRUE(eng().scenes().LoadSceneNow("SetupMenus", &script().ctx()));
    for (const char* name :
         {"GameTypeScreen", "PlayersScreen", "SceneScreen", "PresetScreen", "ConfirmScreen"}) {
      screens_[name] = Find(name);  // while every screen is still active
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
  gref<MenuScreen> Screen(const std::string& name) { return screens_[name]; }
  bool Shown(const std::string& name) {
    return eng().scene().FindGameObject(Screen(name).address)->active_self;
  }
  // A press of the word on slot 0's source for one frame, then frames with no button.
  void Press(int32_t word) {
    SetButtons(0, word);
    Step(0.1f);
    SetButtons(0, 0);
    for (int i = 0; i < 4; ++i) Step(0.1f);
  }
  std::vector<std::string> loads_;
  std::map<std::string, gref<MenuScreen>> screens_;
};

TEST_F(SetupFlowTest, GameTypePlayersSceneAndConfirm) {
  Step(0.1f);  // every behaviour starts; the companion lays the screens out
  ASSERT_TRUE(Shown("GameTypeScreen"));
  EXPECT_FALSE(Shown("PlayersScreen"));
  EXPECT_TRUE(script().logs().matching("Exception").empty()) << "no start failed";

  Press(0x02);  // the first game type: mode 1, one human against none
  ASSERT_TRUE(Shown("PlayersScreen"));
  EXPECT_EQ(Manager()->mode.get(), 1);
  EXPECT_TRUE(Flag(8));
  EXPECT_TRUE(Flag(0x80));
  const auto counts =
      gref<PlayerCountBaseItemStatics>(managed::StaticFields(Slot(kClassPlayerCountBaseItem)));
  EXPECT_EQ(counts->humanCount.get(), 1) << "seeded from the manager when the items started";
  EXPECT_EQ(counts->computerCount.get(), 3);

  Press(0x8000);  // the computer-player count
  Press(0x2000);
  EXPECT_EQ(counts->computerCount.get(), 2);
  Press(0x1000);
  EXPECT_EQ(counts->computerCount.get(), 3);
  Press(0x02);
  ASSERT_TRUE(Shown("SceneScreen"));
  EXPECT_EQ(Manager()->humanPlayerCount.get(), 1);
  EXPECT_EQ(Manager()->computerPlayerCount.get(), 3);
  EXPECT_EQ(Manager()->playerCount.get(), 4);
  EXPECT_FALSE(Flag(2));

  Press(0x8000);  // the scene locked until every preset is completed: refused
  const gref<MenuScreen> scenes = Screen("SceneScreen");
  EXPECT_EQ(scenes->current.get(), 1);
  Press(0x02);
  EXPECT_TRUE(Shown("SceneScreen"));
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 7);
  Press(0x8000);
  Press(0x02);  // scene index 3
  ASSERT_TRUE(Shown("ConfirmScreen"));
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 3);

  Press(0x02);
  EXPECT_EQ(loads_, (std::vector<std::string>{"Level4"}));
  EXPECT_EQ(Manager()->mode.get(), 1);
  EXPECT_EQ(Manager()->computerPlayerCount.get(), 3);
  EXPECT_EQ(Manager()->scoreUnlock.raw, 0u);
}

// The second game type resets the limits and clears the challenge flag, so the preset's match
// limit lands; the preset's scene is requested.
TEST_F(SetupFlowTest, GameTypePresetAndConfirm) {
  Step(0.1f);
  Press(0x8000);
  Press(0x02);
  ASSERT_TRUE(Shown("PresetScreen"));
  EXPECT_FALSE(Flag(0x80));
  Press(0x1000);  // preset 1
  const gref<MenuItem> preset(managed::ListGet(Screen("PresetScreen")->items.get(), 0));
  EXPECT_EQ(ValueOf(preset.address), Text(86));
  Press(0x02);
  ASSERT_TRUE(Shown("ConfirmScreen"));
  EXPECT_EQ(Manager()->timeLimit.get(), 50u);
  EXPECT_EQ(Manager()->mode.get(), 6);
  EXPECT_EQ(Manager()->humanPlayerCount.get(), 1);
  EXPECT_EQ(Manager()->computerPlayerCount.get(), 0);
  ASSERT_NE(Manager()->scoreUnlock.raw, 0u);
  EXPECT_EQ(Manager()->scoreUnlock.get()->bitIndex.get(), 1);
  EXPECT_EQ(Manager()->scoreUnlock.get()->totalThreshold.get(), 4u);
  Press(0x02);
  EXPECT_EQ(loads_, (std::vector<std::string>{"BonusLevel"}));
}

}  // namespace
}  // namespace game_test
