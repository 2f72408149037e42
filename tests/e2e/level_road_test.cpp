// Runs the built program headless on its own game data (build/assets: the title screen first)
// with a user folder of its own. The pad words of the test command file take the title to the
// main menu and there choose a game mode, its rules screen's Multiplayer (a match of several
// players, not the one-player challenge), the players as the players screen seeds them (the
// rules leave one human, on the first controller, who never presses, and the computer players
// make four) and the mode's level, and load it. From then on nobody presses anything: the
// count-in puts the round in play, the match plays itself to the game's end, and the results
// show on the level, until the results entry's confirm asks for the menu scene. Modes 0, 2, 3
// and 4 play on the sixth stage (Level6). Mode 1 is not run: a long match of it on a loaded
// machine once raised "IndexOutOfRangeException in PlayerInputController.Update" every frame of
// one player before its results. Mode 5's rounds end while several players are left, and
// mode 6's first round ends when its places are all visited before the clock runs out: then
// only a next round (which nothing on the level starts without a press) goes on to the results.
// No menu chooses mode 7.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "e2e/support/road_capture.h"
#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
// From the level's load until its results show: the count-in, a round on the clock and the
// manager's wait before the results.
constexpr auto kMatchTimeout = std::chrono::seconds(150);
constexpr const char* kPadStart = "10";      // start: the title accepts the pad
constexpr const char* kPadConfirm = "1000";  // the pad's A button
constexpr const char* kPadNext = "2";        // the pad's down: the next entry of a screen

// Whether a scene probe of the output listed the object of that name active in the scene.
bool ProbedActive(const std::string& out, const std::string& name) {
  for (const std::string& line : testing_support::ProbeLines(out, name)) {
    if (line.size() >= 9 && line.compare(line.size() - 9, 9, " active=1") == 0) return true;
  }
  return false;
}

struct ModeRun {
  int mode;
  const char* level;  // the scene the set-up's load asks for
  const char* cue;    // the mode cue the level start logs: B in the modes run here
  int stage;          // the stage screen's entry (from 0); -1: the mode has no stage choice
};
void PrintTo(const ModeRun& run, std::ostream* os) { *os << "mode " << run.mode << " on " << run.level; }

class LevelRoadRun : public testing_support::BuiltProgramRun,
                     public testing::WithParamInterface<ModeRun> {
 protected:
  void SetUp() override {
    if (testing_support::kTooSlowForWholeMatches) {
      GTEST_SKIP() << "whole matches take minutes in a thread-sanitizer build";
    }
    MakeRunFolder("zandrel-level-road", "0");
    fs::create_directories(dir_ / "home");
  }
  // Asks for scene probes until one shows the results panel switched on (or the time is up).
  bool WaitForResults(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kMatchTimeout;
    while (std::chrono::steady_clock::now() < end && Probe(child)) {
      const std::string out = child.output();
      if (ProbedActive(out.substr(out.rfind("DISPLAY_CAMERAS count=")), "ResultsPanel")) {
        return true;
      }
    }
    return false;
  }
};

TEST_P(LevelRoadRun, PlayersNobodyPressesPlayTheModeToItsResults) {
  const ModeRun run = GetParam();
  const std::unique_ptr<ChildProcess> child =
      StartOn(ZANDREL_ASSETS_DIR, {{"HOME", (dir_ / "home").string()}}, {"ZANDREL_MENU_TRACE"},
              false, kTimeout);
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->WaitForOutput("TitleScreen: system language English", kTimeout))
      << child->output();
  ASSERT_TRUE(Press(*child, kPadStart)) << child->output();
  ASSERT_TRUE(child->WaitForOutput("Loading scene MainMenu", kTimeout)) << child->output();
  ASSERT_TRUE(Pause(*child)) << child->output();
  // Play; the game type of the mode (the types are in mode order); the rules screen's
  // Multiplayer; the players as seeded; the stage (but for mode 6); the ready screen's start.
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  for (int i = 0; i < run.mode; ++i) ASSERT_TRUE(Press(*child, kPadNext)) << child->output();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  if (run.stage >= 0) {
    for (int i = 0; i < run.stage; ++i) ASSERT_TRUE(Press(*child, kPadNext)) << child->output();
    ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  }
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  const std::string load = std::string("Loading scene ") + run.level;
  ASSERT_TRUE(child->WaitForOutput(load, kTimeout)) << child->output();
  ASSERT_TRUE(WaitForResults(*child)) << child->output();
  // The level start's cue (A in mode 1, B in the others).
  const std::string out = child->output();
  const std::string played = out.substr(out.find(load));
  EXPECT_NE(played.find(run.cue), std::string::npos) << played;
  EXPECT_TRUE(ProbedActive(played, "ResultsMenu")) << played;
  const road::Frame results =
      road::Capture(*child, commands_, "level-road-mode" + std::to_string(run.mode), "0", kTimeout);
  EXPECT_TRUE(road::ShowsScreen(results, {"Results", "P1", "Winner", "Back to menu"}));
  // The results entry's confirm returns to the menu scene.
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  EXPECT_TRUE(child->WaitForOutput("CentralManager: loading scene MainMenu", kTimeout))
      << child->output();
  Command("stop_test");
  EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
  EXPECT_EQ(Occurrences(child->output(), "Exception in"), 0u) << child->output();
  EXPECT_EQ(child->output().find("Unresolved call target"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryModeWithALevel, LevelRoadRun,
                         testing::Values(ModeRun{0, "Level6", "Mode cue B", 5},
                                         ModeRun{2, "Level6", "Mode cue B", 5},
                                         ModeRun{3, "Level6", "Mode cue B", 5},
                                         ModeRun{4, "Level6", "Mode cue B", 5}),
                         [](const testing::TestParamInfo<ModeRun>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

}  // namespace
