// Runs the built program headless on its own game data (build/assets) with a user folder of its
// own, on the road that leads to game mode 7: the title, the real menus to a match on the bonus
// level (the Bonus game type's Multiplayer: mode 6, one human on the first controller who never
// plays, and three computer players), the pause in play, the pause page's quit and its
// confirmation. The quit sets mode 7 and returns to the menu scene, which opens on the players
// screen of the mode played (the Bonus game type's); its counts confirmed and the ready screen's
// start load the same level again, now in mode 7, and nobody presses anything until its results
// show. Their capture is kept as build/captures/road/mode7-road-results.png; the results' return
// to the menu ends the run.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/home_run.h"
#include "e2e/support/road_capture.h"
#include "support/built_program_run.h"
#include "support/process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(60);
// From the level's load until its results show: the count-in, the round on the clock and the
// manager's wait before the results.
constexpr auto kMatchTimeout = std::chrono::seconds(150);
// Start presses until one falls in play (the first ones may fall in the count-in).
constexpr int kPauseAttempts = 20;
constexpr const char* kMenuLoad = "Loading scene MainMenu";
constexpr const char* kLevelLoad = "Loading scene BonusLevel";
constexpr const char* kQuitLine = "QuitConfirmPanel: leaving the match";
// The manager's load of the menu scene: the results' return (the quit loads it by its name).
constexpr const char* kReturnLine = "CentralManager: loading scene MainMenu";
constexpr const char* kPadStart = "10";
constexpr const char* kPadConfirm = "1000";
constexpr const char* kPadDown = "2";

// Whether the last scene probe of the output lists the object of that name active.
bool LastProbeListsActive(const std::string& out, const std::string& name) {
  const size_t last = out.rfind("DISPLAY_CAMERAS count=");
  if (last == std::string::npos) return false;
  for (const std::string& line : testing_support::ProbeLines(out.substr(last), name)) {
    if (line.find(" active=1") != std::string::npos) return true;
  }
  return false;
}

class ModeSevenRoad : public road::HomeRun {
 protected:
  void SetUp() override {
    if (testing_support::kTooSlowForWholeMatches) {
      GTEST_SKIP() << "whole matches take minutes in a thread-sanitizer build";
    }
    MakeHome("zandrel-mode7-road");
  }
  void Do(ChildProcess& child, const std::vector<const char*>& words) {
    for (const char* word : words) ASSERT_TRUE(Press(child, word)) << word << "\n" << child.output();
  }
  // Probes until the last probe lists the object active.
  bool ProbeUntilActive(ChildProcess& child, const std::string& name,
                        std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
      if (std::chrono::steady_clock::now() > end || !Probe(child)) return false;
    } while (!LastProbeListsActive(child.output(), name));
    return true;
  }
  // Start pressed (and released) until a probe finds the pause page shown.
  bool PauseInPlay(ChildProcess& child) {
    for (int i = 0; i < kPauseAttempts; ++i) {
      if (!Press(child, kPadStart) || !Probe(child)) return false;
      if (LastProbeListsActive(child.output(), "PausePage")) return true;
    }
    return false;
  }
};

TEST_F(ModeSevenRoad, ABonusMatchQuitFromThePauseMenuPlaysAgainInModeSevenToItsResults) {
  const std::unique_ptr<ChildProcess> child = StartAtHome(kTimeout);
  ASSERT_TRUE(child) << "the program did not start";
  ASSERT_TRUE(child->WaitForOutput("TitleScreen: system language English", kTimeout))
      << child->output();
  ASSERT_TRUE(Press(*child, kPadStart)) << child->output();
  ASSERT_TRUE(child->WaitForOutput(kMenuLoad, kTimeout)) << child->output();
  ASSERT_TRUE(Pause(*child)) << child->output();
  // Play; down six times to the Bonus game type (mode 6); its rules screen's Multiplayer; the
  // players as seeded (the bonus level has no stage choice); the ready screen's start.
  std::vector<const char*> to_bonus{kPadConfirm};
  to_bonus.insert(to_bonus.end(), 6, kPadDown);
  to_bonus.insert(to_bonus.end(), 4, kPadConfirm);
  Do(*child, to_bonus);
  ASSERT_TRUE(child->WaitForOutput(kLevelLoad, kTimeout)) << child->output();

  // The pause in play, the pause page's third entry (quit), its confirmation panel.
  ASSERT_TRUE(PauseInPlay(*child)) << child->output();
  Do(*child, {kPadDown, kPadDown, kPadConfirm});
  ASSERT_TRUE(Probe(*child)) << child->output();
  EXPECT_TRUE(LastProbeListsActive(child->output(), "QuitPanel")) << child->output();
  EXPECT_FALSE(LastProbeListsActive(child->output(), "PausePage")) << child->output();
  EXPECT_EQ(Occurrences(child->output(), kQuitLine), 0u)
      << "the opening press is not the panel's confirm";
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  ASSERT_TRUE(child->WaitForOutput(kQuitLine, kTimeout)) << child->output();

  // The menu opens on the bonus game type's players screen; its counts and the ready screen's
  // start load the level again.
  ASSERT_TRUE(ProbeUntilActive(*child, "ChallengeScreen", kTimeout)) << child->output();
  EXPECT_FALSE(LastProbeListsActive(child->output(), "TitleScreen")) << child->output();
  EXPECT_EQ(Occurrences(child->output(), kMenuLoad), 2u);
  Do(*child, {kPadConfirm, kPadConfirm});

  // Mode 7 to its results, nobody pressing.
  ASSERT_TRUE(ProbeUntilActive(*child, "ResultsPanel", kMatchTimeout)) << child->output();
  const std::string out = child->output();
  EXPECT_EQ(Occurrences(out, kQuitLine), 1u);
  ASSERT_EQ(Occurrences(out, kLevelLoad), 2u) << out;
  const std::string replayed = out.substr(out.rfind(kLevelLoad));
  EXPECT_NE(replayed.find("Mode cue B"), std::string::npos) << "the mode-7 level start's cue";
  EXPECT_TRUE(LastProbeListsActive(replayed, "ResultsMenu")) << replayed;
  const road::Frame results =
      road::Capture(*child, commands_, "mode7-road-results", "0", kTimeout);
  EXPECT_TRUE(road::ShowsScreen(results, {"Results", "P1", "Winner", "Back to menu"}));

  // The results' entry returns to the menu scene.
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  EXPECT_TRUE(child->WaitForOutput(kReturnLine, kTimeout)) << child->output();
  Command("stop_test");
  EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
  EXPECT_EQ(Occurrences(child->output(), "Exception in"), 0u) << child->output();
  EXPECT_EQ(child->output().find("Unresolved call target"), std::string::npos);
}

}  // namespace
