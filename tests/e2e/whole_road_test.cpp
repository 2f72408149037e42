// The whole road in the built program on its own data (build/assets, no data root of a test's
// own), driven only by the test command file's button words and harness commands: the title,
// the main menu, the sound settings (the music level one step down, saved on closing), the
// set-up of a match of one human and three computer players on Level6 in mode 0, the match with
// its HUD played to its results, and the results' return to the menu. A restart over the same
// user folder then finds the setting. Captures of the title, the
// menu, the settings, the match and the results are kept as PNG files (build/captures/road/) and
// checked against the texts each frame drew.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/home_run.h"
#include "e2e/support/road_capture.h"
#include "support/built_program_run.h"
#include "support/process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(60);
// A match of the road runs about half a minute from the level's load to its results.
constexpr auto kMatchTimeout = std::chrono::seconds(150);
constexpr const char* kTitleLine = "TitleScreen: system language English";
constexpr const char* kMenuLoad = "Loading scene MainMenu";
constexpr const char* kLevelLoad = "Loading scene Level6";
constexpr const char* kSavedLine = "SaveData: handing the settings record to storage";
constexpr const char* kReadLine = "SaveData: reading a settings record";

// A press of the road: the word and what it does there.
struct RoadPress {
  const char* word;
  const char* what;
};
// Start on the title: controller 0 accepted, then the main menu after the fade.
const RoadPress kStart = {"10", "start on the title"};
// From the main menu's first screen to the open sound settings page.
const std::vector<RoadPress> kToSettings = {{"2", "down: the Options entry"},
                                        {"1000", "confirm: the sound settings page opens"}};
// The music level one step down on the open page.
const RoadPress kMusicDown = {"8", "right: the music level one step down"};
// Closing the page saves the settings and shows the first screen again.
const RoadPress kCloseSettings = {"2000", "back: the page closes and saves"};
// From the first screen to the level's load: the mode screen's first entry (Classic: mode 0,
// then its rules screen, whose Multiplayer clears the one-player challenge and gives one human),
// the counts confirmed (one human and three computer players), stage 6 (Level6) chosen and the
// match started.
const std::vector<RoadPress> kToMatch = {
    {"1", "up: the Play entry"},         {"1000", "confirm: the mode screen"},
    {"1000", "confirm: Classic (mode 0), the rules screen"},
    {"1000", "the rules' Multiplayer: no challenge, one human"},
    {"1000", "the counts confirmed: one human, three computer players"},
    {"2", "down: stage 2"},              {"2", "down: stage 3"},
    {"2", "down: stage 4"},              {"2", "down: stage 5"},
    {"2", "down: stage 6"},              {"1000", "stage 6: Level6"},
    {"1000", "Start Match"},
};
// The results' one entry: back to the menu.
const RoadPress kReturn = {"1000", "confirm: back to the menu"};

class WholeRoad : public road::HomeRun {
 protected:
  void SetUp() override {
    // Runs in every build, the thread-sanitizer one included (about two minutes there): the one
    // road on which the program's threads meet a whole match.
    MakeHome("zandrel-whole-road");
  }
  // The press in one frame of the program, then the screen left to settle.
  void Do(ChildProcess& child, const RoadPress& press) {
    EXPECT_TRUE(BuiltProgramRun::Press(child, press.word)) << press.what << "\n" << child.output();
  }
  void Do(ChildProcess& child, const std::vector<RoadPress>& presses) {
    for (const RoadPress& press : presses) Do(child, press);
  }
  // Waits until `text` stands in the output `count` times.
  static bool WaitForCount(ChildProcess& child, const std::string& text, size_t count,
                           std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Occurrences(child.output(), text) < count) {
      if (!child.running() || std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // Whether a probe line of the output lists the object by that name as active.
  static bool ListsActive(const std::string& output, const std::string& name) {
    for (const std::string& line : testing_support::ProbeLines(output, name)) {
      if (line.find(" active=1") != std::string::npos) return true;
    }
    return false;
  }
  // Asks for scene probes until one lists the object active.
  bool ProbeUntilActive(ChildProcess& child, const std::string& name,
                        std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ListsActive(child.output(), name)) {
      if (std::chrono::steady_clock::now() > end || !Probe(child)) return false;
    }
    return true;
  }
  // A few frame-counted pauses, for a screen's fade or a count-in to pass.
  void Settle(ChildProcess& child, int pauses) {
    for (int i = 0; i < pauses; ++i) EXPECT_TRUE(Pause(child)) << child.output();
  }
  road::Frame Capture(ChildProcess& child, const std::string& name) {
    return road::Capture(child, commands_, name, "0", kTimeout);
  }
  // The run from the title to the results and back to the menu, with the captures; the music
  // level is stepped down on the way when `change_setting`. The run's output.
  std::string PlayTheRoad(const std::string& run, bool change_setting,
                          const std::vector<std::string>& settings_texts) {
    const std::unique_ptr<ChildProcess> child = StartAtHome(kTimeout);
    if (!child) return "the program did not start";
    EXPECT_TRUE(child->WaitForOutput(kTitleLine, kTimeout)) << child->output();
    Settle(*child, 2);
    EXPECT_TRUE(road::ShowsScreen(Capture(*child, run + "-title"), {"ZANDREL"}));

    Do(*child, kStart);
    EXPECT_TRUE(WaitForCount(*child, kMenuLoad, 1, kTimeout)) << child->output();
    Settle(*child, 2);
    EXPECT_TRUE(
        road::ShowsScreen(Capture(*child, run + "-menu"), {"Zandrel Arena", "Play", "Options"}));

    Do(*child, kToSettings);
    if (change_setting) Do(*child, kMusicDown);
    EXPECT_TRUE(road::ShowsScreen(Capture(*child, run + "-settings"), settings_texts));
    Do(*child, kCloseSettings);
    EXPECT_TRUE(child->WaitForOutput(kSavedLine, kTimeout)) << child->output();

    Do(*child, kToMatch);
    EXPECT_TRUE(child->WaitForOutput(kLevelLoad, kTimeout)) << child->output();
    EXPECT_TRUE(ProbeUntilActive(*child, "Player(Clone)", kTimeout)) << child->output();
    Settle(*child, 10);
    // The HUD: the four players' panels.
    EXPECT_TRUE(road::ShowsScreen(Capture(*child, run + "-match"), {"P1", "P2", "P3", "P4"}));

    EXPECT_TRUE(ProbeUntilActive(*child, "ResultsPanel", kMatchTimeout)) << child->output();
    Settle(*child, 1);
    EXPECT_TRUE(road::ShowsScreen(Capture(*child, run + "-results"),
                                  {"Results", "P1", "Winner", "Back to menu"}));
    Do(*child, kReturn);
    EXPECT_TRUE(WaitForCount(*child, kMenuLoad, 2, kTimeout)) << child->output();
    Command("stop_test");
    EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
    return child->output();
  }
};

TEST_F(WholeRoad, FromTheTitleThroughAMatchOfOneHumanAndThreeComputersAndBackThenARestart) {
  // The music level shows 10 on a fresh run; one step down shows 9.
  const std::string first = PlayTheRoad("road", true, {"Music", "Effects", "9"});
  EXPECT_NE(first.find("MenuReturnWidget: back to the menu"), std::string::npos) << first;
  EXPECT_EQ(first.find(kReadLine), std::string::npos) << "a fresh user folder: " << first;
  EXPECT_NE(first.find("ZandrelSettings is missing"), std::string::npos) << first;

  // The restart over the same user folder: the settings record is read at the title, and the
  // page shows the music level of the first run without a step.
  const std::string second = PlayTheRoad("restart", false, {"Music", "Effects", "9"});
  EXPECT_NE(second.find(kReadLine), std::string::npos) << second;
  EXPECT_EQ(second.find("is missing"), std::string::npos) << second;
  for (const std::string* out : {&first, &second}) {
    EXPECT_EQ(out->find("Exception in"), std::string::npos) << *out;
    EXPECT_EQ(out->find("Unresolved call target"), std::string::npos) << *out;
  }
}

}  // namespace
