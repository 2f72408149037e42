// The built program's "--help": the usage, the flags, and the key binds the input driver and the
// overlays use, printed without a window or a runtime; the program then ends with code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

const fs::path kExe = fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp";
constexpr auto kTimeout = std::chrono::seconds(30);

std::string Help(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--help"};
  args.insert(args.end(), extra.begin(), extra.end());
  ChildProcess child(kExe, args, {{"SDL_VIDEODRIVER", "dummy"}},
                     {"ZANDREL_TEST_INPUT", "DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  return child.output();
}

TEST(Help, PrintsTheUsageTheFlagsAndTheKeyBindsAndEnds) {
  const std::string out = Help({});
  for (const char* line : {
           "Usage: ZandrelRecomp [--flag=value ...]\n",
           "  --game_data_root (default: \"\")",
           "  --bind_console (default: \"Backtick\")",
           // The overlays' binds.
           "  F3  debug overlay (bind_debug_overlay)",
           "  Backtick  console overlay (bind_console)",
           "  F4  settings overlay (bind_settings)",
           "  F7  achievements overlay (bind_achievements)",
           // The keyboard pad.
           "  Up  pad D-pad up\n",
           "  Right  pad D-pad right\n",
           "  Enter  pad A\n",
           "  Escape  pad B\n",
           "  Backspace  pad X\n",
           "  Tab  pad Y\n",
           "  Space  pad Start\n",
           "  Shift  pad Back\n",
           "  Q  pad Left shoulder\n",
           "  E  pad Right shoulder\n",
           // The game controllers, by SDL's names of their buttons.
           "  a  pad A\n",
           "  start  pad Start\n",
           "  dpdown  pad D-pad down\n",
           "  leftstick  pad Left stick\n",
           "  rightshoulder  pad Right shoulder\n",
           "ZANDREL_TEST_INPUT=<file>",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  // Nothing of the program started.
  EXPECT_EQ(out.find("ZandrelRecomp starting"), std::string::npos) << out;
  EXPECT_EQ(out.find("Console player running"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unknown flag"), std::string::npos) << out;
}

TEST(Help, ShowsTheOverlayBindsTheFlagsSet) {
  const std::string out = Help({"--bind_console=F9"});
  EXPECT_NE(out.find("  F9  console overlay (bind_console)"), std::string::npos) << out;
  EXPECT_EQ(out.find("  Backtick  console overlay"), std::string::npos) << out;
}

}  // namespace
