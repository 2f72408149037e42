// Runs the built program headless on the stand-in game data.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

const fs::path kExe = fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp";
const std::map<std::string, std::string> kHeadless = {{"SDL_VIDEODRIVER", "dummy"}};
const std::vector<std::string> kNoTestVariables = {"ZANDREL_TEST_INPUT", "ZANDREL_DUMP_MODULES",
                                                    "DISPLAY", "WAYLAND_DISPLAY"};

class Startup : public ::testing::TestWithParam<int> {};

TEST_P(Startup, RunsUntilAskedToCloseAndExitsCleanly) {
  const fs::path dump = fs::path(ZANDREL_BIN_DIR).parent_path() / "analysis" / "default.xex.memory.bin";
  std::error_code ec;
  fs::remove(dump, ec);

  ChildProcess child(kExe, {}, kHeadless, kNoTestVariables);
  ASSERT_TRUE(child.WaitForOutput("Console player running", std::chrono::seconds(60))) << child.output();
  const std::string out = child.output();
  for (const char* line : {"ZandrelRecomp starting", "  Game directory: ",
                           "Installed ReXGlue 0.10.1 packed-module table compatibility fix",
                           "Packed-module table: image 82000000+00BC0000, code 821F0000+0086D12C, table 8A000000+10FA258",
                           "Packed-module table: image 88060000+000F0000, code 88070000+000B0000",
                           "APP_ICON applied embedded Zandrel icon"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  size_t tables = 0;
  for (size_t p = out.find("Packed-module table: image"); p != std::string::npos;
       p = out.find("Packed-module table: image", p + 1)) {
    ++tables;
  }
  EXPECT_EQ(tables, 14u) << out;  // the console executable and the thirteen modules
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  ASSERT_TRUE(fs::exists(dump));
  EXPECT_EQ(fs::file_size(dump), 12320768u);

  child.Signal(GetParam());
  EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 0) << child.output();
  EXPECT_NE(child.output().find("Window closing, shutting down..."), std::string::npos);
  EXPECT_NE(child.output().find("Title terminated; hard-exiting process."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, Startup, ::testing::Values(SIGTERM, SIGINT));

TEST(StartupFailure, MissingGameDataRootEndsWithCodeOne) {
  ChildProcess child(kExe, {"--game_data_root=/nonexistent/zandrel-data"}, kHeadless, kNoTestVariables);
  EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 1);
  EXPECT_NE(child.output().find("--game_data_root does not exist: /nonexistent/zandrel-data"),
            std::string::npos)
      << child.output();
}

}  // namespace
