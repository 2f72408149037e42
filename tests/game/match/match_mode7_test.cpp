// A match in game mode 7 on the bonus level (data/scenes/BonusLevel, scene index 6), reached as
// the game reaches it: a mode-6 match on the bonus level, loaded by the manager and in play, is
// paused on the first pad; the pause page's quit opens its confirmation panel, whose confirm sets
// mode 7 and loads the menu scene (data/scenes/MainMenu), which opens on the players screen of the
// mode played and clears the first level's registrations. Then the match is set up again and the
// current scene index loaded, as the players screen's ready does: mode 7 plays the bonus level
// with the completion counter's rounds until the clock ends the game and the results show.
// Help: the ready's load is raised through the manager's entries, as the fixture's set-up raises
// them, not by the players screen's own presses: the fixture gives a level the stand-ins of later
// subsystems (the camera rig's getter among them) only in its own set-up, after its load.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/managed/list.h"
#include "rows/named_object_collector.h"

namespace game_test {
namespace {

constexpr int32_t kQuitMode = 7;          // the mode the quit to the menu leaves set
constexpr int kResultsBound = 200;        // frames from the game's end until the results show
constexpr int kModeSevenPlayBound = 900;  // frames the round may take (the clock ends it)
// Pad words (the engine's pad buttons).
constexpr uint16_t kPadStart = 0x0010;    // the pause button
constexpr uint16_t kPadDown = 0x0002;     // the panel's next entry
constexpr uint16_t kPadConfirm = 0x1000;  // A: confirm
constexpr uint16_t kPadBack = 0x2000;     // B: back

class ModeSevenMatch : public MatchLevelTest {
 protected:
  void StepUntilInPlay() {
    for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
    ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
  }
  // The pad's buttons pressed for a frame and released, then a frame more: the readers of the
  // input sources' words see them a frame after the sources take them from the pad.
  void Press(uint16_t mask) {
    PressAndRelease(mask);
    Step(kFrame);
  }
  bool Shown(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go && eng().scene().ActiveInHierarchy(go);
  }
};

TEST_F(ModeSevenMatch, ABonusMatchQuitFromThePauseMenuPlaysAgainInModeSevenToItsResults) {
  // The menus' mode-6 match on the bonus level, in play.
  ASSERT_TRUE(match_->SetUpOn(6, 0, kBonusSeed, MatchLevel::kBonusScene, 0, "BonusLevel"))
      << eng().scenes().last_error().Text();
  StepUntilInPlay();
  if (HasFatalFailure()) return;

  // The pause on the pad's start, the pause page's third entry and its confirm: the quit panel.
  Press(kPadStart);
  ASSERT_TRUE(Shown("PausePage")) << "the pause page did not open";
  EXPECT_EQ(Manager()->gameState.get(), 0);
  Press(kPadDown);
  Press(kPadDown);
  Press(kPadConfirm);
  EXPECT_TRUE(Shown("QuitPanel"));
  EXPECT_FALSE(Shown("PausePage"));
  EXPECT_EQ(eng().scenes().scene_name(), "BonusLevel") << "the opening press quit at once";
  // Back shows the pause page again, on its quit entry; the quit panel opens once more.
  Press(kPadBack);
  EXPECT_FALSE(Shown("QuitPanel"));
  EXPECT_TRUE(Shown("PausePage"));
  Press(kPadConfirm);
  EXPECT_TRUE(Shown("QuitPanel"));

  // The panel's confirm: the menu scene, on the bonus game type's players screen, in mode 7 with
  // the level's scene index kept, and none of the level's round objects left registered.
  Press(kPadConfirm);
  Step(kFrame);
  ASSERT_EQ(eng().scenes().scene_name(), "MainMenu");
  EXPECT_EQ(Manager()->mode.get(), kQuitMode);
  const int32_t index = script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager());
  EXPECT_EQ(index, MatchLevel::kBonusScene);
  EXPECT_TRUE(Shown("ChallengeScreen"));
  EXPECT_FALSE(Shown("TitleScreen"));
  EXPECT_EQ(managed::ListCount(ManagerStatics()->roundObjects.get()), 0);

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
