// Runs the built program headless on the title road's data root (tests/e2e/data/title_road: the
// title scene and the menu scene) with a user-data folder of its own: the title screen chooses the
// language, reveals its press-start page, and a press and release of start on the pad accepts
// controller 0 as player one's; after the fade's delay the menu scene loads. The menu scene opens
// the sound settings screen; closing it saves the settings, and the next run over the same user
// folder starts with them. Captures of the title, the menu page and the open settings screen are
// kept as PNG files (build/captures/road/) and show their texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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
constexpr const char* kPadStart = "10";  // the pad's start button
// The pad words the menu reads as: confirm (the pad's A button, which opens the settings screen
// from the menu page), the level up and down (the pad's left and right), the next row (the pad's
// down) and back (the pad's B button).
constexpr const char* kPadConfirm = "1000";
constexpr const char* kPadLevelUp = "4";
constexpr const char* kPadLevelDown = "8";
constexpr const char* kPadNextRow = "2";
constexpr const char* kPadBack = "2000";
// The settings record starts after the storage unit's header (its marker, length and check);
// its bytes 2 and 3 hold the music and effects levels.
constexpr size_t kMusicByte = 16 + 2;
constexpr size_t kEffectsByte = 16 + 3;
constexpr const char* kSavedLine = "SaveData: handing the settings record to storage";

class TitleRoadRun : public testing_support::BuiltProgramRun {
 protected:
  void SetUp() override {
    MakeRunFolder("zandrel-title-road", "0");
    const fs::path data = fs::path(ZANDREL_SOURCE_DIR) / "tests/e2e/data/title_road";
    MakeDataRoot(data / "Title.scene.toml", true);
    fs::copy_file(data / "MainMenu.scene.toml", DataRoot() / "Media/Scenes/MainMenu.scene.toml");
    fs::create_directories(dir_ / "home");
  }
  std::unique_ptr<ChildProcess> Start() {
    return StartOnDataRoot({{"HOME", (dir_ / "home").string()}}, {}, false, kTimeout);
  }
  static bool WaitFor(ChildProcess& child, const std::string& line) {
    return child.WaitForOutput(line, kTimeout);
  }
  // A run that presses start on the title, waits for the menu scene, opens the settings screen
  // from the menu page, presses the given words and closes the screen, which saves the settings;
  // its output.
  std::string RunToSettingsAndClose(const std::vector<const char*>& presses) {
    Command("0");  // the stop word of a run before would end this one at once
    const std::unique_ptr<ChildProcess> child = Start();
    if (!child) return "the program did not start";
    if (!WaitFor(*child, "TitleScreen: system language English")) return child->output();
    bool pressed = Press(*child, kPadStart);
    if (!WaitFor(*child, "Loading scene MainMenu")) return child->output();
    pressed = pressed && Pause(*child) && Press(*child, kPadConfirm);
    for (const char* word : presses) pressed = pressed && Press(*child, word);
    pressed = pressed && Press(*child, kPadBack);
    if (!pressed) return "a press was not done:\n" + child->output();
    const bool saved = WaitFor(*child, kSavedLine);
    Command("stop_test");
    child->Wait(kTimeout);
    return saved ? child->output() : "not saved:\n" + child->output();
  }
  // The settings unit the storage keeps in the user folder (empty when there is none).
  fs::path SettingsUnitPath() const {
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "home")) {
      if (entry.is_regular_file() && entry.path().filename() == "ZandrelSettings") {
        return entry.path();
      }
    }
    return {};
  }
  std::vector<uint8_t> SettingsUnit() const {
    std::ifstream in(SettingsUnitPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(TitleRoadRun, StartOnThePadLeadsFromTheTitleToTheMenuScene) {
  const std::unique_ptr<ChildProcess> child = Start();
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitFor(*child, "TitleScreen: system language English")) << child->output();
  // The stand-in signs in controller 0's player; its user is served once start is released.
  ASSERT_TRUE(Press(*child, kPadStart)) << child->output();
  ASSERT_TRUE(WaitFor(*child, "TitleScreen: start released, signed in: True"))
      << child->output();
  ASSERT_TRUE(WaitFor(*child, "TitleScreen: controller accepted")) << child->output();
  ASSERT_TRUE(WaitFor(*child, "Loading scene MainMenu")) << child->output();
  const std::string out = child->output();
  EXPECT_EQ(Occurrences(out, "TitleScreen: controller accepted"), 1u) << out;
  EXPECT_EQ(Occurrences(out, "Loading scene MainMenu"), 1u) << out;
  EXPECT_NE(out.find("TitleScreen: sign-in state SignedInOnline"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unresolved call target"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  Command("stop_test");
  EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
}

// The title shows its name; the menu page alone is only the camera's background, which is flat;
// the open settings screen shows its heading and the two levels, and no longer the title's name.
TEST_F(TitleRoadRun, CapturesShowTheTitleAndTheSettingsScreen) {
  const std::unique_ptr<ChildProcess> child = Start();
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitFor(*child, "TitleScreen: system language English")) << child->output();
  const road::Frame title = road::Capture(*child, commands_, "title-road-title", "0", kTimeout);
  EXPECT_TRUE(road::ShowsScreen(title, {"ZANDREL"}));

  ASSERT_TRUE(Press(*child, kPadStart)) << child->output();
  ASSERT_TRUE(WaitFor(*child, "Loading scene MainMenu")) << child->output();
  ASSERT_TRUE(Pause(*child)) << child->output();
  const road::Frame page = road::Capture(*child, commands_, "title-road-menu", "0", kTimeout);
  ASSERT_TRUE(page.error.empty()) << page.error;
  EXPECT_FALSE(road::ShowsScreen(page, {})) << "the background alone";
  EXPECT_FALSE(road::ShowsScreen(page, {"ZANDREL"}));

  ASSERT_TRUE(Press(*child, kPadConfirm)) << child->output();
  const road::Frame settings =
      road::Capture(*child, commands_, "title-road-settings", "0", kTimeout);
  EXPECT_TRUE(road::ShowsScreen(settings, {"SOUND", "10", "8"}));
  EXPECT_FALSE(road::ShowsScreen(settings, {"ZANDREL"}));
  EXPECT_TRUE(std::filesystem::exists(road::KeptCapture("title-road-settings")));
  Command("stop_test");
  EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
}

// The first run steps the music level down twice and the effects level up once on the settings
// screen and closes it; the second run loads them at the title, so the screen it opens shows the
// same levels and closing it unchanged saves the same record. A damaged unit then gives the
// defaults, as a missing one does.
TEST_F(TitleRoadRun, SettingsSetInOneRunAreBackInTheNext) {
  const std::string first = RunToSettingsAndClose({kPadLevelDown, kPadLevelDown, kPadNextRow,
                                                   kPadLevelUp});
  ASSERT_NE(first.find(kSavedLine), std::string::npos) << first;
  EXPECT_EQ(first.find("SaveData: reading a settings record"), std::string::npos) << first;
  const std::vector<uint8_t> set = SettingsUnit();
  ASSERT_GT(set.size(), kEffectsByte);

  // A run that changes nothing: the defaults the title fills when no unit exists.
  const fs::path unit = SettingsUnitPath();
  const std::vector<uint8_t> kept = set;
  fs::remove(unit);
  const std::string defaults_run = RunToSettingsAndClose({});
  ASSERT_NE(defaults_run.find(kSavedLine), std::string::npos) << defaults_run;
  EXPECT_NE(defaults_run.find("ZandrelSettings is missing"), std::string::npos) << defaults_run;
  EXPECT_EQ(defaults_run.find("is damaged"), std::string::npos) << "the unit made for it is empty";
  const std::vector<uint8_t> defaults = SettingsUnit();
  ASSERT_GT(defaults.size(), kEffectsByte);
  // Music two steps down, effects one step up from the defaults.
  EXPECT_LT(set[kMusicByte], defaults[kMusicByte]);
  EXPECT_GT(set[kEffectsByte], defaults[kEffectsByte]);

  // The set levels back in place: the next run reads them and saves them unchanged.
  {
    std::ofstream out(SettingsUnitPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
  }
  const std::string second = RunToSettingsAndClose({});
  ASSERT_NE(second.find("SaveData: reading a settings record"), std::string::npos) << second;
  EXPECT_EQ(second.find("ignored"), std::string::npos) << second;
  EXPECT_EQ(SettingsUnit(), kept);

  // A damaged unit: read as empty with a warning, and the screen shows and saves the defaults.
  {
    std::ofstream out(SettingsUnitPath(), std::ios::binary | std::ios::trunc);
    out << "not a settings record";
  }
  const std::string damaged = RunToSettingsAndClose({});
  ASSERT_NE(damaged.find(kSavedLine), std::string::npos) << damaged;
  EXPECT_NE(damaged.find("is damaged and reads as empty"), std::string::npos) << damaged;
  EXPECT_EQ(SettingsUnit(), defaults);
  for (const std::string* out : {&first, &defaults_run, &second, &damaged}) {
    EXPECT_EQ(out->find("Unresolved call target"), std::string::npos) << *out;
    EXPECT_EQ(out->find("[error]"), std::string::npos) << *out;
  }
}

}  // namespace
