// Runs the built program headless on its own game data (build/assets: the title screen first)
// with a user folder of its own. The pad words of the test command file take the title to the
// main menu and there choose a game mode, its rules screen's Multiplayer (a match of several
// players, not the one-player challenge), the players as the players screen seeds them (the
// rules leave one human, on the first controller, who never presses, and the computer players
// make four) and the mode's level, and load it. From then on nobody presses anything: the
// count-in puts the round in play, the match plays itself to the game's end, and the results
// show on the level, until the results entry's confirm asks for the menu scene. Modes 0 to 4
// play on the sixth stage (Level6). Mode 5's rounds end while several players are left, and
// mode 6's first round ends when its places are all visited before the clock runs out: then
// the level's in-game menu shows its panel between rounds, and only its continue goes on. Those
// two modes (mode 5 on the second arena, mode 6 on the bonus level) are run with the continue
// pressed whenever a scene probe finds that panel switched on, and nothing else pressed; the
// continue leads to the next round, which the level's count-in counts in: captures of the first
// panel and right after its continue (kept as round-panel-mode<N>.png and
// round-panel-next-mode<N>.png) show the count-in's texts appear.
// No menu chooses mode 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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
// The same for a match of several rounds, each ended by a completed round and its continue.
constexpr auto kRoundsTimeout = std::chrono::seconds(400);
constexpr const char* kPadStart = "10";      // start: the title accepts the pad
constexpr const char* kPadConfirm = "1000";  // the pad's A button
constexpr const char* kPadNext = "2";        // the pad's down: the next entry of a screen
// What the count-in draws while it counts a round in: its ready text (text 182), then the count.
const std::vector<std::string> kCountInTexts{"One", "3", "2", "1"};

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
  const char* cue;    // the mode cue the level start logs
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
  // Asks for scene probes until one shows the results panel switched on (or the time is up);
  // with `press_continue`, each probe that shows the panel between rounds switched on is
  // followed by the pad's confirm on its continue, and those presses are counted.
  bool WaitForResults(ChildProcess& child, bool press_continue = false) {
    const auto end =
        std::chrono::steady_clock::now() + (press_continue ? kRoundsTimeout : kMatchTimeout);
    while (std::chrono::steady_clock::now() < end && Probe(child)) {
      const std::string out = child.output();
      const std::string probe = out.substr(out.rfind("DISPLAY_CAMERAS count="));
      if (ProbedActive(probe, "ResultsPanel")) return true;
      if (press_continue && ProbedActive(probe, "RoundPanel")) {
        const std::string mode = std::to_string(GetParam().mode);
        const bool first = continues_ == 0;
        if (first) {
          panel_ = road::Capture(child, commands_, "round-panel-mode" + mode, "0", kTimeout);
        }
        if (!Press(child, kPadConfirm)) return false;
        ++continues_;
        if (first) {
          next_round_ =
              road::Capture(child, commands_, "round-panel-next-mode" + mode, "0", kTimeout);
        }
      }
    }
    return false;
  }
  // The road from the title through the menus into the mode's level: the child, or null after
  // a failed assertion.
  std::unique_ptr<ChildProcess> IntoTheLevel(const ModeRun& run);
  // From the results on the level: their screen, and their entry back to the menu scene.
  void ResultsAndBack(ChildProcess& child, const ModeRun& run);
  int continues_ = 0;
  road::Frame panel_;       // the frame captured when the panel first shows
  road::Frame next_round_;  // the frame captured right after its continue
};

std::unique_ptr<ChildProcess> LevelRoadRun::IntoTheLevel(const ModeRun& run) {
  std::unique_ptr<ChildProcess> child =
      StartOn(ZANDREL_ASSETS_DIR, {{"HOME", (dir_ / "home").string()}}, {"ZANDREL_MENU_TRACE"},
              false, kTimeout);
  if (!child) {
    ADD_FAILURE() << "the program did not start";
    return nullptr;
  }
  const auto fail = [&](const char* what) {
    ADD_FAILURE() << what << "\n" << child->output();
    return nullptr;
  };
  if (!child->WaitForOutput("TitleScreen: system language English", kTimeout)) {
    return fail("no title");
  }
  if (!Press(*child, kPadStart)) return fail("no press");
  if (!child->WaitForOutput("Loading scene MainMenu", kTimeout)) return fail("no menu");
  if (!Pause(*child)) return fail("no pause");
  // Play; the game type of the mode (the types are in mode order); the rules screen's
  // Multiplayer; the players as seeded; the stage (but for mode 6); the ready screen's start.
  std::vector<const char*> presses{kPadConfirm};
  presses.insert(presses.end(), static_cast<size_t>(run.mode), kPadNext);
  presses.insert(presses.end(), 3, kPadConfirm);
  if (run.stage >= 0) {
    presses.insert(presses.end(), static_cast<size_t>(run.stage), kPadNext);
    presses.push_back(kPadConfirm);
  }
  presses.push_back(kPadConfirm);
  for (const char* press : presses) {
    if (!Press(*child, press)) return fail("no press");
  }
  if (!child->WaitForOutput(std::string("Loading scene ") + run.level, kTimeout)) {
    return fail("no level");
  }
  return child;
}

void LevelRoadRun::ResultsAndBack(ChildProcess& child, const ModeRun& run) {
  const std::string load = std::string("Loading scene ") + run.level;
  // The level start's cue (A in modes 1 and 6, B in the others).
  const std::string out = child.output();
  const std::string played = out.substr(out.find(load));
  EXPECT_NE(played.find(run.cue), std::string::npos) << played;
  EXPECT_TRUE(ProbedActive(played, "ResultsMenu")) << played;
  const road::Frame results =
      road::Capture(child, commands_, "level-road-mode" + std::to_string(run.mode), "0", kTimeout);
  EXPECT_TRUE(road::ShowsScreen(results, {"Results", "P1", "Winner", "Back to menu"}));
  // The results entry's confirm returns to the menu scene.
  ASSERT_TRUE(Press(child, kPadConfirm)) << child.output();
  EXPECT_TRUE(child.WaitForOutput("CentralManager: loading scene MainMenu", kTimeout))
      << child.output();
  Command("stop_test");
  EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  EXPECT_EQ(Occurrences(child.output(), "Exception in"), 0u) << child.output();
  EXPECT_EQ(child.output().find("Unresolved call target"), std::string::npos);
}

TEST_P(LevelRoadRun, PlayersNobodyPressesPlayTheModeToItsResults) {
  const ModeRun run = GetParam();
  const std::unique_ptr<ChildProcess> child = IntoTheLevel(run);
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitForResults(*child)) << child->output();
  ResultsAndBack(*child, run);
}

// The modes whose match goes on after a completed round: the same road, with the round panel's
// continue pressed at each round's end, and at least one round's end before the results.
class RoundPanelRoadRun : public LevelRoadRun {};

TEST_P(RoundPanelRoadRun, PlayersNobodyPressesButTheRoundPanelsContinuePlayTheModeToItsResults) {
  const ModeRun run = GetParam();
  const std::unique_ptr<ChildProcess> child = IntoTheLevel(run);
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitForResults(*child, true)) << child->output();
  EXPECT_GE(continues_, 1) << "no round ended before the results";
  // After the continue the next round's count-in counts the round in: a text of the count-in
  // that the panel's frame did not show (the scores stand still out of play).
  EXPECT_EQ(panel_.error, "");
  EXPECT_EQ(next_round_.error, "");
  const auto shown = [](const road::Frame& frame, const std::string& text) {
    return std::find(frame.texts.begin(), frame.texts.end(), text) != frame.texts.end();
  };
  bool counting_in = false;
  for (const std::string& text : kCountInTexts) {
    counting_in |= shown(next_round_, text) && !shown(panel_, text);
  }
  EXPECT_TRUE(counting_in) << "no count-in after the continue: "
                           << testing::PrintToString(panel_.texts) << " then "
                           << testing::PrintToString(next_round_.texts);
  ResultsAndBack(*child, run);
}

INSTANTIATE_TEST_SUITE_P(ModesWithARoundPanel, RoundPanelRoadRun,
                         testing::Values(ModeRun{5, "Arena2", "Mode cue B", 1},
                                         ModeRun{6, "BonusLevel", "Mode cue A", -1}),
                         [](const testing::TestParamInfo<ModeRun>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

INSTANTIATE_TEST_SUITE_P(EveryModeWithALevel, LevelRoadRun,
                         testing::Values(ModeRun{0, "Level6", "Mode cue B", 5},
                                         ModeRun{1, "Level6", "Mode cue A", 5},
                                         ModeRun{2, "Level6", "Mode cue B", 5},
                                         ModeRun{3, "Level6", "Mode cue B", 5},
                                         ModeRun{4, "Level6", "Mode cue B", 5}),
                         [](const testing::TestParamInfo<ModeRun>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

}  // namespace
