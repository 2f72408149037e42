// Runs the built program headless on a game data root whose first scene is the stand-in match
// level (data/scenes/MatchLevel): its match set-up spawns the players from the stand-in player.
// With ZANDREL_VISIBILITY_TRACE set and ZANDREL_TEST_ZAND_COLOR=white, and the level's first
// palette colour inside 0..1, the set-up's palette trace writes the count line with the original
// first colour and then the white-player line; without the visibility switch it writes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr const char* kCountLine = "ZAND_PALETTE count=4 first=0.25,0.5,0.75,1";
constexpr const char* kWhiteLine = "ZAND_PALETTE temporary white-player diagnostic enabled";

class MatchSetupRun : public testing_support::BuiltProgramRun {
 protected:
  void SetUp() override {
    MakeRunFolder("zandrel-match-level", "mesh1");
    MakeDataRoot(fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Scenes" / "MatchLevel.scene.toml", true);
  }
  std::unique_ptr<ChildProcess> Start(bool trace) {
    return StartOnDataRoot({{"ZANDREL_TEST_ZAND_COLOR", "white"}}, {"ZANDREL_MENU_TRACE"}, trace,
                           kTimeout);
  }
  // Asks for scene probes until one lists the first spawned player (the set-up has run).
  void WaitForSpawnedPlayer(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (Occurrences(child.output(), " name=Player(Clone) ") == 0 &&
           std::chrono::steady_clock::now() < end && child.running()) {
      Command("scene_probe");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Command("mesh1");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_GT(Occurrences(child.output(), " name=Player(Clone) "), 0u) << child.output();
  }
  void Stop(ChildProcess& child) {
    Command("stop_test");
    EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  }

};

TEST_F(MatchSetupRun, TheTracedRunWritesTheCountLineWithTheOriginalFirstColourThenTheWhitePlayerLine) {
  auto child = Start(true);
  EXPECT_TRUE(child->WaitForOutput(kWhiteLine, kTimeout)) << child->output();
  WaitForSpawnedPlayer(*child);
  Stop(*child);
  const std::string out = child->output();
  EXPECT_EQ(Occurrences(out, kCountLine), 1u) << out;
  EXPECT_EQ(Occurrences(out, kWhiteLine), 1u) << out;
  EXPECT_LT(out.find(kCountLine), out.find(kWhiteLine)) << "the count line comes first";
}

// The level's start-up in the built program raises no script exception (a player whose set-up
// raised stays switched off, and the start-up after it is never scheduled; a level start whose
// message line is missing fails), and a later probe lists all four players, each active.
TEST_F(MatchSetupRun, TheStartUpRaisesNoScriptExceptionAndSpawnsEveryPlayer) {
  auto child = Start(false);
  WaitForSpawnedPlayer(*child);
  // One more probe after the start-up's frames.
  ASSERT_TRUE(Pause(*child)) << child->output();
  ASSERT_TRUE(Probe(*child)) << child->output();
  Stop(*child);
  const std::string out = child->output();
  EXPECT_EQ(Occurrences(out, "Exception in"), 0u) << out;
  const std::string last_probe = out.substr(out.rfind("DISPLAY_SCENE count="));
  const std::vector<std::string> players =
      testing_support::ProbeLines(last_probe, "Player(Clone)");
  EXPECT_EQ(players.size(), 4u) << last_probe;
  for (const std::string& line : players) {
    EXPECT_NE(line.find(" active=1"), std::string::npos) << line;
  }
}

TEST_F(MatchSetupRun, WithoutTheVisibilitySwitchThePaletteTraceWritesNothing) {
  auto child = Start(false);
  WaitForSpawnedPlayer(*child);
  Stop(*child);
  EXPECT_EQ(Occurrences(child->output(), "ZAND_PALETTE"), 0u) << child->output();
}

}  // namespace
