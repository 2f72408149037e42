// The settings traces: with ZANDREL_MENU_TRACE set, the input trace writes a line at each change
// of the settings screen's buttons (a press and a release) and none on frames with the same
// buttons, the back trace writes its line before the close runs, and the read's twin entry runs
// untraced. The switch is read once per process, so the traced cases run in a child process with
// the variable set; this process runs with it unset and sees no line.
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level_behaviour_fixture.h"
#include "menus/menu_panel.h"
#include "menus/settings_screen.h"
#include "player/engine/text.h"
#include "support/process.h"

namespace game_test {
namespace {

class MenuInputTraceTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* go = MakeObject("settings", false);
    screen_ = gref<SettingsScreen>(AddBehaviour(go, "SettingsScreen"));
    panel_ = AddBehaviour(MakeObject("page", false), "MenuPanel");
    const gref<MenuPanel> panel(panel_);
    const ClassHandle component = managed::FindClass("UnityEngine.Component");
    for (auto* a : {&panel->entries, &panel->looks, &panel->lookTargets}) {
      *a = managed::NewArray<uint32_t>(component, 0);
    }
    screen_->owningPanel = panel;
    Manager()->playerCount = 1;
  }
  // One read of the screen's buttons with the word on slot 0, through the entry given.
  void Read(uint32_t entry, int32_t word) {
    SetButtons(0, word);
    script().Call<void>(entry, screen_.address);
  }
  std::string InputLine(uint32_t buttons, uint32_t previous) {
    return fmt::format("SETTINGS_INPUT object={:08X} buttons={:08X} previous={:08X} menu={:08X}",
                       screen_.address, buttons, previous, panel_);
  }
  std::vector<std::string> Lines(const char* tag) { return script().logs().matching(tag); }

  gref<SettingsScreen> screen_;
  uint32_t panel_ = 0;
};

bool TraceOn() { return std::getenv("ZANDREL_MENU_TRACE") != nullptr; }

TEST_F(MenuInputTraceTest, DISABLED_InputLinesAtEachChangeAndTheBackLineFirst) {
  ASSERT_TRUE(TraceOn());
  const uint32_t traced = fn::SettingsScreen_HandleInput.address;
  for (int32_t word : {0, 0x1000, 0x1000, 0x1000 | 0x02, 0, 0}) Read(traced, word);
  EXPECT_EQ(Lines("SETTINGS_INPUT"),
            (std::vector<std::string>{InputLine(0x1000, 0), InputLine(0x1002, 0x1000),
                                      InputLine(0, 0x1002)}));
  // The twin entry reads the same way and writes nothing.
  Read(fn::SettingsScreen_HandleInput_Twin.address, 0x08);
  EXPECT_EQ(screen_->buttons.get(), 0x08);
  EXPECT_EQ(Lines("SETTINGS_INPUT").size(), 3u);
  // The per-frame handling reaches the read through the traced entry: its release is a line.
  SetButtons(0, 0);
  script().Call(fn::SettingsScreen_HandleButtons, screen_);
  EXPECT_EQ(Lines("SETTINGS_INPUT").back(), InputLine(0, 0x08));

  // The back line is written before the close: the close's own lines (the save's) come after.
  script().Call(fn::SettingsScreen_GoBack, screen_);
  const std::vector<std::string> all = script().logs().lines();
  const std::string back = fmt::format("SETTINGS_BACK object={:08X} menu={:08X}", screen_.address,
                                       panel_);
  size_t back_at = all.size(), save_at = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].find(back) != std::string::npos && back_at == all.size()) back_at = i;
    if (all[i].find("SaveData:") != std::string::npos && save_at == all.size()) save_at = i;
  }
  ASSERT_LT(back_at, all.size());
  EXPECT_LT(back_at, save_at);
  EXPECT_EQ(Lines("SETTINGS_BACK").size(), 1u);
}

TEST_F(MenuInputTraceTest, SwitchedOffTheTracesOnlyRunTheirMethods) {
  if (TraceOn()) GTEST_SKIP() << "the switch is on in this process";
  Read(fn::SettingsScreen_HandleInput.address, 0x1000);
  EXPECT_EQ(screen_->buttons.get(), 0x1000);
  script().Call(fn::SettingsScreen_GoBack, screen_);
  EXPECT_FALSE(eng().scene().FindGameObject(screen_.address)->active_self);
  EXPECT_TRUE(eng().scene().FindGameObject(panel_)->active_self);
  EXPECT_TRUE(Lines("SETTINGS_").empty());
}

TEST(MenuInputTrace, TracedCallsInAProcessWithTheSwitchOn) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  testing_support::ChildProcess child(
      self,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=MenuInputTraceTest.DISABLED_InputLinesAtEachChangeAndTheBackLineFirst"},
      {{"ZANDREL_MENU_TRACE", ""}});
  EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.output();
  EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << child.output();
}

}  // namespace
}  // namespace game_test
