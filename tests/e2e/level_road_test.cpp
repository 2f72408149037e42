// Runs the built program headless on a game data root whose first scene is the level road's
// set-up menus (tests/e2e/data/level_road) beside the build's levels: the pad words of the test
// command file choose a game mode, one player on the first controller (who never presses) and
// three computer players, and a level, and load it. From then on nobody presses anything: the
// count-in puts the round in play, the match plays itself to the game's end, and the results
// show on the level, until the results entry's confirm asks for the menu scene. Modes 0 to 4 play
// on the stand-in match level (Level6). Mode 5's rounds end while several players are left, and
// only the round panel's continue (a press) starts the next, so its results need input; mode 6
// on the bonus level does not reach its results in the run's time; no menu chooses mode 7.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
// From the level's load until its results show: the count-in, a round on the clock and the
// manager's wait before the results.
constexpr auto kMatchTimeout = std::chrono::seconds(120);
constexpr const char* kPadConfirm = "1000";  // the pad's A button
constexpr const char* kPadNext = "2";        // the pad's down: the next entry of a screen

// Whether a scene probe of the output listed the object of that name active in the scene.
bool ProbedActive(const std::string& out, const std::string& name) {
  const std::string key = " name=" + name + " pos=";
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    if (line.size() >= 9 && line.compare(line.size() - 9, 9, " active=1") == 0) return true;
  }
  return false;
}

struct ModeRun {
  int mode;
  const char* level;  // the scene the set-up's load asks for
  const char* cue;    // the mode cue the level start logs: A in mode 1, B in the others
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
    MakeDataRoot(fs::path(ZANDREL_SOURCE_DIR) / "tests/e2e/data/level_road/Title.scene.toml", true);
    const fs::path scenes = fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Scenes";
    for (const auto& entry : fs::directory_iterator(scenes)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Level", 0) == 0 || name.rfind("Arena", 0) == 0 ||
          name == "BonusLevel.scene.toml") {
        fs::copy_file(entry.path(), DataRoot() / "Media" / "Scenes" / name);
      }
    }
    fs::create_directories(dir_ / "home");
  }
  // Asks for scene probes until one shows the results panel switched on (or the time is up).
  bool WaitForResults(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kMatchTimeout;
    while (std::chrono::steady_clock::now() < end && Probe(child)) {
      if (ProbedActive(child.output(), "ResultsPanel")) return true;
    }
    return false;
  }
};

TEST_P(LevelRoadRun, FourComputerPlayersPlayTheModeToItsResults) {
  const ModeRun run = GetParam();
  const std::unique_ptr<ChildProcess> child =
      StartOnDataRoot({{"HOME", (dir_ / "home").string()}}, {}, false, kTimeout);
  ASSERT_TRUE(child);
  ASSERT_TRUE(Pause(*child)) << child->output();
  // The game type of the mode (the types are in mode order), the rules screen's match of several
  // players, the players screen's first entry, then (but for mode 6) the first scene, and the
  // confirm screen's load.
  for (int i = 0; i < run.mode; ++i) ASSERT_TRUE(Press(*child, kPadNext)) << child->output();
  const int confirms = run.mode != 6 ? 5 : 4;
  for (int i = 0; i < confirms; ++i) ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  ASSERT_TRUE(child->WaitForOutput(std::string("Loading scene ") + run.level, kTimeout))
      << child->output();
  ASSERT_TRUE(WaitForResults(*child)) << child->output();
  // The level start's cue tells mode 1 from the others.
  const std::string out = child->output();
  const std::string played = out.substr(out.find(std::string("Loading scene ") + run.level));
  EXPECT_NE(played.find(run.cue), std::string::npos) << played;
  EXPECT_TRUE(ProbedActive(child->output(), "ResultsMenu")) << child->output();
  // The results entry's confirm returns to the menu scene.
  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  EXPECT_TRUE(child->WaitForOutput("CentralManager: loading scene MainMenu", kTimeout))
      << child->output();
  Command("stop_test");
  EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
  EXPECT_EQ(Occurrences(child->output(), "Exception in"), 0u) << child->output();
}

INSTANTIATE_TEST_SUITE_P(EveryModeWithALevel, LevelRoadRun,
                         testing::Values(ModeRun{0, "Level6", "Mode cue B"},
                                         ModeRun{1, "Level6", "Mode cue A"},
                                         ModeRun{2, "Level6", "Mode cue B"},
                                         ModeRun{3, "Level6", "Mode cue B"},
                                         ModeRun{4, "Level6", "Mode cue B"}),
                         [](const testing::TestParamInfo<ModeRun>& info) {
                           return "Mode" + std::to_string(info.param.mode);
                         });

}  // namespace
