// Runs the built program headless on the title road's data root (tests/e2e/data/title_road: the
// title scene and the menu scene) with a user-data folder of its own: the title screen chooses the
// language, reveals its press-start page, and a press and release of start on the pad accepts
// controller 0 as player one's; after the fade's delay the menu scene loads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr const char* kPadStart = "10";  // the pad's start button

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
};

TEST_F(TitleRoadRun, StartOnThePadLeadsFromTheTitleToTheMenuScene) {
  const std::unique_ptr<ChildProcess> child = Start();
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitFor(*child, "TitleScreen: system language English")) << child->output();
  // The stand-in signs in controller 0's player; its user is served once start is released.
  // The press is held long enough for the program to read the file (it reads it at most every
  // 20 ms) and see it in a frame; its release asks for the user.
  Command(kPadStart);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Command("0");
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

}  // namespace
