// Runs the built program headless on its own game data (build/assets, the title screen as the
// first scene) with a user folder of its own, driven only by pad words in the test command file
// and the scene probe: start on the title loads the main menu; there the options screen's sound
// settings page steps the music level down and closes (which saves the settings), and the music
// screen is opened, captured (build/captures/road/menu-road-music.png), and left; then the set-up
// road (Play, the first game mode, its rules screen's Multiplayer, the player counts, the sixth
// stage, the ready screen's start) has the manager load "Level6", whose match set-up spawns the
// four players. One run takes Multiplayer, which gives one human and three computer players;
// the other takes Single Player (the one-player challenge), which keeps the fresh manager's seed
// of four computer players and no human.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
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
// The pad words (the test controller's buttons) and what the menus read them as.
constexpr const char* kPadStart = "10";    // start: the title accepts the pad
constexpr const char* kPadUp = "1";        // the previous entry
constexpr const char* kPadDown = "2";      // the next entry (the settings page: the next row)
constexpr const char* kPadRight = "8";     // an entry's value back (the settings: level down)
constexpr const char* kPadConfirm = "1000";  // the pad's A: confirm
constexpr const char* kPadBack = "2000";     // the pad's B: back (the settings page closes)
constexpr const char* kSavedLine = "SaveData: handing the settings record to storage";
constexpr const char* kLevelLoad = "Loading scene Level6";

class MenuRoadRun : public testing_support::BuiltProgramRun {
 protected:
  void SetUp() override {
    MakeRunFolder("zandrel-menu-road", "0");
    fs::create_directories(dir_ / "home");
  }
  // The built program on its own data (no data root given), headless, with the user folder of
  // this run.
  std::unique_ptr<ChildProcess> Start() {
    auto child = std::make_unique<ChildProcess>(
        fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp", std::vector<std::string>{},
        std::map<std::string, std::string>{{"SDL_VIDEODRIVER", "dummy"},
                                           {"ZANDREL_TEST_INPUT", commands_.string()},
                                           {"HOME", (dir_ / "home").string()}},
        std::vector<std::string>{"ZANDREL_DUMP_MODULES", "DISPLAY", "WAYLAND_DISPLAY",
                                 "ZANDREL_MENU_TRACE", "ZANDREL_VISIBILITY_TRACE"});
    EXPECT_TRUE(child->WaitForOutput("TitleScreen: system language English", kTimeout))
        << child->output();
    return child;
  }
  // The words pressed one after another; false when one was not done.
  bool Presses(ChildProcess& child, const std::vector<const char*>& words) {
    for (const char* w : words) {
      if (!Press(child, w)) return false;
    }
    return true;
  }
  // From the title to the main menu.
  bool ToTheMenu(ChildProcess& child) {
    return Press(child, kPadStart) && child.WaitForOutput("Loading scene MainMenu", kTimeout) &&
           Pause(child);
  }
  // Asks for scene probes until one lists the four spawned players; the last probe's lines.
  std::string ProbeForPlayers(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    std::string probe;
    while (std::chrono::steady_clock::now() < end && Probe(child)) {
      const std::string out = child.output();
      probe = out.substr(out.rfind("DISPLAY_SCENE count="));
      if (Occurrences(probe, " name=Player(Clone) ") >= 4) break;
    }
    return probe;
  }
  void Stop(ChildProcess& child) {
    Command("stop_test");
    EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  }
  // What the run's log shows of the menus, up to the level's load: no script exception and no
  // unbound call.
  static void ExpectCleanMenus(const std::string& out) {
    const size_t level = out.find(kLevelLoad);
    ASSERT_NE(level, std::string::npos) << out;
    EXPECT_EQ(Occurrences(out.substr(0, level), "Exception in"), 0u) << out.substr(0, level);
    EXPECT_EQ(out.find("Unresolved call target"), std::string::npos) << out;
    EXPECT_EQ(Occurrences(out, "Loading scene MainMenu"), 1u) << out;
    EXPECT_NE(out.find("CentralManager: loading scene Level6"), std::string::npos) << out;
  }
  // Presses the words, which end in the confirm that loads the level, waits for the level's load,
  // probes for the players and stops the run; checks the menus' log and the four players; the
  // run's output.
  std::string ToTheLevel(ChildProcess& child, const std::vector<const char*>& words) {
    EXPECT_TRUE(Presses(child, words)) << child.output();
    EXPECT_TRUE(child.WaitForOutput(kLevelLoad, kTimeout)) << child.output();
    const std::string probe = ProbeForPlayers(child);
    Stop(child);
    const std::string out = child.output();
    ExpectCleanMenus(out);
    ExpectFourActivePlayers(probe);
    return out;
  }
  static void ExpectFourActivePlayers(const std::string& probe) {
    const std::vector<std::string> players = testing_support::ProbeLines(probe, "Player(Clone)");
    EXPECT_EQ(players.size(), 4u) << probe;
    for (const std::string& line : players) {
      EXPECT_NE(line.find(" active=1"), std::string::npos) << line;
    }
  }
};

// Title, main menu, the sound settings (music one step down, closed and saved), the music screen
// (its title, its track entry showing the first track, and its volume entry) and back, then one
// human and three computer players in mode 0 on the sixth stage.
TEST_F(MenuRoadRun, FromTheTitleThroughTheSettingsToAMatchOfOneHumanAndThreeComputers) {
  const std::unique_ptr<ChildProcess> child = Start();
  ASSERT_TRUE(ToTheMenu(*child)) << child->output();
  // Options, music down, close.
  ASSERT_TRUE(Presses(*child, {kPadDown, kPadConfirm, kPadRight, kPadBack})) << child->output();
  ASSERT_TRUE(child->WaitForOutput(kSavedLine, kTimeout)) << child->output();
  // From Options two entries down: Music.
  ASSERT_TRUE(Presses(*child, {kPadDown, kPadDown, kPadConfirm})) << child->output();
  EXPECT_TRUE(road::ShowsScreen(road::Capture(*child, commands_, "menu-road-music", "0", kTimeout),
                                {"Music", "1. Main Theme", "Music Volume"}));
  ASSERT_TRUE(Presses(*child, {kPadBack, kPadUp, kPadUp})) << child->output();  // back to Options
  const std::string out =
      ToTheLevel(*child, {kPadUp, kPadConfirm,  // Play
                          kPadConfirm,          // the first mode (0); it picks the sixth stage too
                          kPadConfirm,          // its rules: Multiplayer (one human, three
                                                // computer players)
                          kPadConfirm,          // both counts handed over
                          kPadDown, kPadDown, kPadDown, kPadDown, kPadDown, kPadConfirm,  // stage 6
                          kPadConfirm});        // start
  EXPECT_LT(out.find(kSavedLine), out.find(kLevelLoad));
  EXPECT_EQ(Occurrences(out, kSavedLine), 1u) << out;
}

// Four computer players: the counts as the fresh manager seeds them (no human) confirmed at once;
// Single Player leaves the manager's counts as they are, so the seed is the fresh one.
TEST_F(MenuRoadRun, AMatchOfFourComputerPlayers) {
  const std::unique_ptr<ChildProcess> child = Start();
  ASSERT_TRUE(ToTheMenu(*child)) << child->output();
  const std::string out =
      ToTheLevel(*child, {kPadConfirm, kPadConfirm,           // Play, mode 0
                          kPadDown, kPadConfirm,                // its rules: Single Player
                          kPadConfirm,                          // the seed
                          kPadDown, kPadDown, kPadDown, kPadDown, kPadDown, kPadConfirm,
                          kPadConfirm});
  EXPECT_EQ(out.find(kSavedLine), std::string::npos) << "nothing was saved on this road";
}

}  // namespace
