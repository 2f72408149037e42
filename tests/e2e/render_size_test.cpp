// Runs the built program headless with a render size chosen in the environment and reads from
// its log which size its frames are presented at.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

// Starts the executable once per row of a small table of sizes, waits for that row's first-frame
// line, then checks one copy of the log against the row: the device set-up line, the screen hook,
// the resolution request and the warning. One row is presented at the size it asks for, the other
// falls back to 1280x720. A signal then ends the run, which has to exit with 0.
const fs::path kExe = fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp";
const std::vector<std::string> kNoTestVariables = {"ZANDREL_TEST_INPUT", "ZANDREL_DUMP_MODULES",
                                                    "DISPLAY", "WAYLAND_DISPLAY"};
constexpr const char* kWarning = "ZAND_DISPLAY rejected unsafe base dimensions; using 1280x720";

struct RunCase {
  const char* label;
  const char* width;
  const char* height;
  const char* presented;   // the line of the first presented frame
  bool screen_line;        // the screen hook forces a resolution request
  const char* request;     // the resolution hook's line for the screen's own request (or null)
  bool warning;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside RunCase; a
// failing case is then printed by its label.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.label; }

class RenderSize : public testing::TestWithParam<RunCase> {};

TEST_P(RenderSize, FramesArePresentedAtTheChosenSize) {
  const RunCase& c = GetParam();
  const std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "dummy"},
                                                  {"ZANDREL_RENDER_WIDTH", c.width},
                                                  {"ZANDREL_RENDER_HEIGHT", c.height}};
  ChildProcess child(kExe, {}, env, kNoTestVariables);
  ASSERT_TRUE(child.WaitForOutput(c.presented, std::chrono::seconds(60))) << child.output();
  const std::string out = child.output();
  // The size comes from the presented line by stepping past its first word: "Presenting 1280x832
  // frames" leaves "1280x832 frames", which has to follow the device line's prefix. A presented
  // value that starts differently would be cut in the wrong place.
  const std::string device = std::string("Display device set up for screen 82B00100: ") +
                             (c.presented + std::string("Presenting ").size());
  EXPECT_NE(out.find(device), std::string::npos) << device << "\n" << out;
  // Presence is compared with the flag, so the refused size also fails if this line does appear.
  EXPECT_EQ(out.find("ZAND_DISPLAY screen=82B00100 vtable=82B00000 width_getter=823FB7F8 "
                     "height_getter=823FB800") != std::string::npos,
            c.screen_line)
      << out;
  EXPECT_EQ(out.find(kWarning) != std::string::npos, c.warning) << out;
  if (c.request) {
    EXPECT_NE(out.find(c.request), std::string::npos) << c.request << "\n" << out;
  } else {
    // With a null request no resolution request may be logged at all, whatever its size.
    EXPECT_EQ(out.find("ZAND_DISPLAY resolution request"), std::string::npos) << out;
  }
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 0) << child.output();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RenderSize,
    testing::Values(RunCase{"accepted 1280x832", "1280", "832", "Presenting 1280x832 frames", true,
                            "ZAND_DISPLAY resolution request 1280x832 -> 1280x832", false},
                    RunCase{"refused 1920x1080", "1920", "1080", "Presenting 1280x720 frames",
                            false, nullptr, true}));

}  // namespace
