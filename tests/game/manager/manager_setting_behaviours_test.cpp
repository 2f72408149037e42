// The behaviours that write into the central manager: SceneNameOverride, LevelSelectOnStart,
// TimeFactorToggle, and PlayerCountGate, which reads it; all on the real manager and registry.
#include "level_behaviour_fixture.h"
#include "manager/level_select_on_start.h"
#include "manager/player_count_gate.h"
#include "manager/scene_name_override.h"
#include "manager/time_factor_toggle.h"

namespace game_test {
namespace {

class ManagerSettingBehavioursTest : public LevelBehaviourFixture {
 protected:
  std::string SceneName(uint32_t i) {
    const uint32_t name = Manager()->sceneNames.get()->at(i).address;
    return name ? script().ReadString(name) : "<null>";
  }
};

TEST_F(ManagerSettingBehavioursTest, SceneNameOverrideWritesEntriesOneThreeAndFive) {
  std::vector<std::string> before;
  for (uint32_t i = 0; i < 15; ++i) before.push_back(SceneName(i));
  const auto o = Make<SceneNameOverride>("SceneNameOverride");
  o->firstSceneName = StringRef(script().NewString("North"));
  o->thirdSceneName = StringRef(script().NewString("South"));  // the second stays null
  script().Call(fn::SceneNameOverride_Apply, o);
  for (uint32_t i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const std::string expected = i == 1 ? "North" : i == 3 ? "<null>" : i == 5 ? "South" : before[i];
    EXPECT_EQ(SceneName(i), expected);
  }
}

TEST_F(ManagerSettingBehavioursTest, LevelSelectOnStartSelectsItsLevelAtStart) {
  const auto select = Make<LevelSelectOnStart>("LevelSelectOnStart");
  select->level = 4;
  eng().scene().SetActive(holder_, true);
  Step();
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 4);
}

TEST_F(ManagerSettingBehavioursTest, TimeFactorToggleFlipsOnEveryFrameTheButtonIsDown) {
  const auto toggle = Make<TimeFactorToggle>("TimeFactorToggle");
  const float first = SlotFloatValue(kTftFirstFactor);
  const float second = SlotFloatValue(kTftSecondFactor);
  ASSERT_NE(first, second);
  SetTimeFactor(7.0f);
  struct Frame {
    int32_t b0, b1;
    float factor;
  };
  // Held on source 1 for three frames: first, second, first; other bits change nothing; both
  // sources in one frame count once.
  const Frame frames[] = {{0, 0x80, first},  {0, 0x80, second}, {0, 0x80, first},
                          {0x7F, 0x100, first}, {0x80, 0x80, second}, {0x80, 0, first}};
  for (const Frame& fr : frames) {
    SetButtons(0, fr.b0);
    SetButtons(1, fr.b1);
    script().Call(fn::TimeFactorToggle_PollButton, toggle);
    EXPECT_EQ(TimeFactor(), fr.factor);
  }
}

TEST_F(ManagerSettingBehavioursTest, PlayerCountGateDestroysBelowTheThreshold) {
  struct Case {
    int32_t count;
    uint32_t threshold;
    bool kept;
  };
  const Case cases[] = {{3, 3, true}, {2, 3, false}, {0, 0, true}, {4, 0, true}, {-1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.threshold);
    Manager()->playerCount = c.count;
    script().Call(fn::CentralManager_SetSettingA, Manager(), c.threshold);
    const auto gate = Make<PlayerCountGate>("PlayerCountGate", true);
    Step();  // the check runs at start; the destruction lands at the end of the frame
    Step();
    EXPECT_EQ(eng().scene().IsAlive(gate.address), c.kept);
  }
}

}  // namespace
}  // namespace game_test
