// A match in game mode 7 on the bonus level (data/scenes/BonusLevel, scene index 6), reached as
// the quit to the menu leaves it: a match set up for mode 6 on the bonus level is quit through the
// quit panel's operation (which sets mode 7 and loads the menu scene), then the match is set up
// again and the current scene index loaded, as the menu's players screen does on its ready
// screen: mode 7 plays the bonus level with the completion counter's rounds until the clock ends
// the game and the results show. The menus in between stand in as the manager's entries they
// raise; the menu scene itself is only recorded. The mode-6 match is set up but its level not
// loaded: in one runtime a second load of a level meets the first level's HUD behaviours still in
// the manager's round registry (their next round reset raises on their destroyed texts).
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "menus/quit_confirm_panel.h"
#include "rows/named_object_collector.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

constexpr int32_t kQuitMode = 7;          // the mode the quit to the menu leaves set
constexpr int kResultsBound = 200;        // frames from the game's end until the results show
constexpr int kModeSevenPlayBound = 900;  // frames the round may take (the clock ends it)

class ModeSevenMatch : public MatchLevelTest {
 protected:
  void SetUp() override {
    MatchLevelTest::SetUp();
    if (HasFatalFailure()) return;
    eng().scenes().RegisterScene("MainMenu",
                                 [this](engine::Engine&) { loads_.push_back("MainMenu"); });
  }
  void StepUntilInPlay() {
    for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
    ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
  }
  std::vector<std::string> loads_;
};

TEST_F(ModeSevenMatch, ABonusMatchQuitToTheMenuPlaysAgainInModeSevenToItsResults) {
  // The menus' set-up of a mode-6 match on the bonus level.
  Entry(fn::CentralManager_SetMode, 6);
  Entry(fn::CentralManager_SetSceneIndex, MatchLevel::kBonusScene);

  // The quit panel's confirm: the quit to the menu, which leaves mode 7 and the scene index set.
  // Help: with no level loaded the sound manager holds no tracks; its switch to the menu music is
  // recorded instead.
  std::vector<int32_t> tracks;
  script().BindStub(stub::SoundManager_SwitchTrackByName,
                    [&tracks](uint32_t, int32_t track) { tracks.push_back(track); });
  const auto panel = Make<QuitConfirmPanel>("QuitConfirmPanel");
  script().Call(fn::QuitConfirmPanel_QuitToMenu, panel);
  Step(kFrame);
  EXPECT_EQ(loads_, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(tracks.size(), 1u);
  EXPECT_EQ(Manager()->mode.get(), kQuitMode);
  const int32_t index = script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager());
  EXPECT_EQ(index, MatchLevel::kBonusScene);

  // The players screen's ready: the counts set again and the current scene loaded, in mode 7
  // (the set-up's mode entry writes the mode the quit left).
  ASSERT_TRUE(match_->SetUpOn(kQuitMode, 0, kBonusSeed, index, 0, "BonusLevel"))
      << eng().scenes().last_error().Text();
  StepUntilInPlay();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Manager()->mode.get(), kQuitMode);
  // The level start refreshed the collector, which this level never collected: it stays empty.
  EXPECT_FALSE(Manager()->objectCollector.get()->Rows.get()->at(0));

  engine::GameObject* results = Find("ResultsPanel");
  ASSERT_NE(results, nullptr);
  EXPECT_FALSE(results->active_self);
  int frames = 0;
  for (; frames < kModeSevenPlayBound && Manager()->gameState == 1; ++frames) Step(kFrame);
  EXPECT_NE(Manager()->gameState.get(), 1) << "the round did not end";
  for (int i = 0; i < kResultsBound && !results->active_self; ++i) Step(kFrame);
  EXPECT_TRUE(results->active_self) << "the results never showed";
  EXPECT_EQ(eng().scenes().scene_name(), "BonusLevel");
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test
