// Runs the built program headless on a game data root whose first scene is the stand-in match
// level (data/scenes/MatchLevel): its match set-up spawns the players from the stand-in player.
// With ZANDREL_VISIBILITY_TRACE set and ZANDREL_TEST_ZAND_COLOR=white, and the level's first
// palette colour inside 0..1, the set-up's palette trace writes the count line with the original
// first colour and then the white-player line; without the visibility switch it writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr const char* kCountLine = "ZAND_PALETTE count=4 first=0.25,0.5,0.75,1";
constexpr const char* kWhiteLine = "ZAND_PALETTE temporary white-player diagnostic enabled";

class MatchSetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zandrel-match-level-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    const fs::path assets = ZANDREL_ASSETS_DIR;
    fs::create_directories(dir_ / "data" / "Media" / "Scenes");
    fs::copy_file(assets / "default.xex", dir_ / "data" / "default.xex");
    for (const char* folder : {"Managed", "Prefabs"}) {
      fs::copy(assets / "Media" / folder, dir_ / "data" / "Media" / folder,
               fs::copy_options::recursive);
    }
    fs::copy_file(assets / "Media" / "Scenes" / "MatchLevel.scene.toml",
                  dir_ / "data" / "Media" / "Scenes" / "Title.scene.toml");
    commands_ = dir_ / "commands.txt";
    testing_support::WriteCommandWord(commands_, "mesh1");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<ChildProcess> Start(bool trace) {
    std::map<std::string, std::string> env = {{"ZANDREL_TEST_INPUT", commands_.string()},
                                              {"ZANDREL_TEST_ZAND_COLOR", "white"}};
    std::vector<std::string> unset = {"ZANDREL_MENU_TRACE"};
    testing_support::SetVisibilitySwitch(trace, env, unset, "");
    std::unique_ptr<ChildProcess> child;
    EXPECT_TRUE(testing_support::StartBuiltProgram(&child, dir_ / "data", env, unset, kTimeout))
        << child->output();
    return child;
  }
  // Asks for scene probes until one lists the first spawned player (the set-up has run).
  void WaitForSpawnedPlayer(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (Occurrences(child.output(), " name=Player(Clone) ") == 0 &&
           std::chrono::steady_clock::now() < end && child.running()) {
      testing_support::WriteCommandWord(commands_, "scene_probe");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      testing_support::WriteCommandWord(commands_, "mesh1");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_GT(Occurrences(child.output(), " name=Player(Clone) "), 0u) << child.output();
  }
  void Stop(ChildProcess& child) {
    testing_support::WriteCommandWord(commands_, "stop_test");
    EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  }

  fs::path dir_, commands_;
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

TEST_F(MatchSetupRun, WithoutTheVisibilitySwitchThePaletteTraceWritesNothing) {
  auto child = Start(false);
  WaitForSpawnedPlayer(*child);
  Stop(*child);
  EXPECT_EQ(Occurrences(child->output(), "ZAND_PALETTE"), 0u) << child->output();
}

}  // namespace
