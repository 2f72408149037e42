// The menu screens' traces: with ZANDREL_MENU_TRACE set, the input trace writes a line at a
// screen's first read and at each change of its buttons or of its wait, back or direction flag,
// none for a change of the previous screen or of the back operation alone, each screen apart; its
// state follows a change also when the logger drops the line. The back trace writes its line
// before the base back runs, so the screens that reach the base back (the base screen, the menu
// music and scene-load screens) write one, the gated and one-shot screens none. The switch is
// read once per process: the traced cases run in a child process with it set, this process runs
// with it unset and sees no line.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "menus/screens/menu_music_screen.h"
#include "menus/screens/screens_fixture.h"
#include "menus/screens/sound_level_screen.h"
#include "patch_support.h"
#include "player/managed/exception.h"
#include "rex/logging.h"
#include "support/process.h"

namespace game_test {
namespace {

class MenuScreenTraceTest : public ScreensFixture {
 protected:
  std::vector<std::string> Lines(const char* tag) { return script().logs().matching(tag); }
  // One read of slot 0's word through the read's entry, as the button handling makes it.
  void ReadInput(gref<MenuScreen> screen, int32_t word) {
    SetButtons(0, word);
    script().Call<void>(fn::MenuScreen_HandleInput.address, screen.address);
  }
  std::string InputLine(gref<MenuScreen> screen, uint32_t back_method, uint32_t buttons,
                        int wait, int back, int direction) {
    return fmt::format(
        "MENU_INPUT object={:08X} back_method={:08X} buttons={:08X} wait={} back={} direction={} "
        "previous={:08X}",
        screen.address, back_method, buttons, wait, back, direction, screen->previous.raw.get());
  }
  std::string BackLine(gref<MenuScreen> screen) {
    return fmt::format("MENU_BACK object={:08X} previous={:08X}", screen.address,
                       screen->previous.raw.get());
  }
  // The class-table word of an object of the class.
  uint32_t TableOf(const char* cls) {
    return script().Read<uint32_t>(MakeScreenOf(cls, std::string("table of ") + cls, 1).address);
  }
  // Ends with the line at the end of the captured lines, or fails.
  void ExpectLast(const char* tag, const std::string& line) {
    const std::vector<std::string> lines = Lines(tag);
    ASSERT_FALSE(lines.empty()) << line;
    EXPECT_NE(lines.back().find(line), std::string::npos) << lines.back() << "\nwanted " << line;
  }
};

bool TraceOn() { return std::getenv("ZANDREL_MENU_TRACE") != nullptr; }

TEST_F(MenuScreenTraceTest, DISABLED_InputLinesAtEachChange) {
  ASSERT_TRUE(TraceOn());
  const gref<MenuScreen> screen = MakeScreenOf("MenuScreen", "screen", 1);
  const gref<MenuScreen> other = MakeScreenOf("MenuScreen", "other", 1);
  screen->previous = other;
  const uint32_t base_back = fn::MenuScreen_GoBack.address;
  ASSERT_EQ(base_back, 0x880C3360u);

  ReadInput(screen, 0);  // the first read: a line with no button down
  ExpectLast("MENU_INPUT", InputLine(screen, base_back, 0, 0, 0, 0));
  ReadInput(screen, 0);
  EXPECT_EQ(Lines("MENU_INPUT").size(), 1u) << "the same state writes nothing";
  ReadInput(other, 0);  // another screen has a state of its own
  EXPECT_EQ(Lines("MENU_INPUT").size(), 2u);

  // A change of any of the four values writes one line.
  ReadInput(screen, 0x1000);
  ExpectLast("MENU_INPUT", InputLine(screen, base_back, 0x1000, 0, 0, 0));
  screen->wait = true;
  ReadInput(screen, 0x1000);
  ExpectLast("MENU_INPUT", InputLine(screen, base_back, 0x1000, 1, 0, 0));
  screen->back = true;
  ReadInput(screen, 0x1000);
  ExpectLast("MENU_INPUT", InputLine(screen, base_back, 0x1000, 1, 1, 0));
  screen->direction = true;
  ReadInput(screen, 0x1000);
  ExpectLast("MENU_INPUT", InputLine(screen, base_back, 0x1000, 1, 1, 1));
  EXPECT_EQ(Lines("MENU_INPUT").size(), 6u);

  // The previous screen or the back operation alone: nothing; the next change prints both.
  screen->previous = gref<MenuScreen>();
  const uint32_t music_table = TableOf("MenuMusicScreen");
  script().Write<uint32_t>(screen.address, music_table);
  ReadInput(screen, 0x1000);
  EXPECT_EQ(Lines("MENU_INPUT").size(), 6u);
  ReadInput(screen, 0x1000 | 0x02);
  ExpectLast("MENU_INPUT",
             InputLine(screen, fn::MenuMusicScreen_GoBack.address, 0x1002, 1, 1, 1));

  // A line the logger drops still moves the state on: the same state afterwards writes nothing.
  spdlog::logger* logger = rex::GetLoggerRaw(zandrel::CoreLog());
  ASSERT_NE(logger, nullptr);
  const auto level = logger->level();
  logger->set_level(spdlog::level::warn);
  ReadInput(screen, 0x08);
  logger->set_level(level);
  ReadInput(screen, 0x08);
  EXPECT_EQ(Lines("MENU_INPUT").size(), 7u);
  ReadInput(screen, 0);
  ExpectLast("MENU_INPUT", InputLine(screen, fn::MenuMusicScreen_GoBack.address, 0, 1, 1, 1));

  // A screen whose class-table word is 0: the state is kept, no line is written.
  const gref<MenuScreen> bare = MakeScreenOf("MenuScreen", "bare", 1);
  const uint32_t table = script().Read<uint32_t>(bare.address);
  script().Write<uint32_t>(bare.address, 0);
  ReadInput(bare, 0x40);
  EXPECT_EQ(Lines("MENU_INPUT").size(), 8u);
  script().Write<uint32_t>(bare.address, table);
  ReadInput(bare, 0x40);
  EXPECT_EQ(Lines("MENU_INPUT").size(), 8u) << "the state was kept";

  // The per-frame handling reaches the read through the traced entry.
  SetButtons(0, 0x8000);
  screen->wait = false;
  script().Call(fn::MenuScreen_HandleButtons, screen);
  ExpectLast("MENU_INPUT", InputLine(screen, fn::MenuMusicScreen_GoBack.address, 0x8000, 0, 1, 1));
}

TEST_F(MenuScreenTraceTest, DISABLED_BackLinesBeforeTheBaseBack) {
  ASSERT_TRUE(TraceOn());
  // The previous screen notes how many back lines were written when it is shown.
  std::vector<size_t> lines_at_show;
  Redirect(fn::SoundLevelScreen_Show, [&](uint32_t) {
    lines_at_show.push_back(Lines("MENU_BACK").size());
  });
  struct Case {
    const char* cls;
    bool confirm;  // else back
    bool traced;
  };
  const std::vector<Case> cases = {
      {"MenuScreen", false, true},          {"MenuMusicScreen", false, true},
      {"SceneLoadScreen", false, true},     {"SimpleBackScreen", true, true},
      {"ValueAdjustScreen", true, true},    {"SoundLevelScreen", true, true},
      {"GatedSubmenuScreen", false, false}, {"FlaggedSubmenuScreen", false, false},
      {"GameSetupScreen", false, false},
  };
  for (const Case& c : cases) {
    const gref<MenuScreen> screen = MakeScreenOf(c.cls, c.cls, 1);
    const gref<MenuScreen> previous = MakeScreenOf("SoundLevelScreen", "previous", 2);
    ShowNow(screen);
    screen->previous = previous;
    const size_t before = Lines("MENU_BACK").size();
    lines_at_show.clear();
    Press(screen, c.confirm ? kMenuConfirm : kMenuBack);
    EXPECT_EQ(Lines("MENU_BACK").size(), before + (c.traced ? 1 : 0)) << c.cls;
    if (c.traced) {
      ExpectLast("MENU_BACK", BackLine(screen));
      EXPECT_EQ(lines_at_show, (std::vector<size_t>{before + 1})) << c.cls << ": line first";
    }
  }
  // A back of no screen writes nothing and the back raises.
  const size_t before = Lines("MENU_BACK").size();
  EXPECT_EQ(RaisedKind([&] { script().Call<void>(fn::MenuScreen_GoBack.address, 0u); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(Lines("MENU_BACK").size(), before);
}

TEST_F(MenuScreenTraceTest, SwitchedOffTheTracesOnlyRunTheirMethods) {
  if (TraceOn()) GTEST_SKIP() << "the switch is on in this process";
  const gref<MenuScreen> screen = MakeScreenOf("MenuScreen", "screen", 1);
  const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
  ShowNow(screen);
  screen->previous = previous;
  ReadInput(screen, 0x1000);
  EXPECT_EQ(screen->buttons.get(), 0x1000);
  script().Call(fn::MenuScreen_GoBack, screen);
  EXPECT_TRUE(Active(previous));
  EXPECT_TRUE(Lines("MENU_").empty());
}

TEST(MenuScreenTrace, TracedCallsInAProcessWithTheSwitchOn) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  testing_support::ChildProcess child(
      self,
      {"--gtest_also_run_disabled_tests", "--gtest_filter=MenuScreenTraceTest.DISABLED_*"},
      {{"ZANDREL_MENU_TRACE", ""}});
  EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.output();
  EXPECT_NE(child.output().find("[  PASSED  ] 2 tests."), std::string::npos) << child.output();
}

}  // namespace
}  // namespace game_test
