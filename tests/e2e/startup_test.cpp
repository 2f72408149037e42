// Runs the built program headless on the stand-in game data.
#include <gtest/gtest.h>

#include <signal.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

// Boots the executable as a child process and judges it by its log and exit code. Two tests wait
// for the line saying that the console player is running, check a copy of the log taken then, and
// end the program with a signal, expecting 0. The others give it a missing or damaged data root
// and wait for it to end by itself with 1. One test also reads a memory dump from disk.
const fs::path kExe = fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp";
const std::map<std::string, std::string> kHeadless = {{"SDL_VIDEODRIVER", "dummy"}};
const std::vector<std::string> kNoTestVariables = {"ZANDREL_TEST_INPUT", "ZANDREL_DUMP_MODULES",
                                                    "DISPLAY", "WAYLAND_DISPLAY"};

class Startup : public ::testing::TestWithParam<int> {};

TEST_P(Startup, RunsUntilAskedToCloseAndExitsCleanly) {
  const fs::path dump = fs::path(ZANDREL_BIN_DIR).parent_path() / "analysis" / "default.xex.memory.bin";
  std::error_code ec;
  // Both signal cases use the same dump path, so a file left by an earlier run has to go first, or
  // its presence would satisfy the check below. With the error code argument a failed removal does
  // not throw.
  fs::remove(dump, ec);

  ChildProcess child(kExe, {}, kHeadless, kNoTestVariables);
  ASSERT_TRUE(child.WaitForOutput("Console player running", std::chrono::seconds(60))) << child.output();
  const std::string out = child.output();
  for (const char* line : {"ZandrelRecomp starting", "  Game directory: ",
                           "Installed ReXGlue 0.10.1 packed-module table compatibility fix",
                           "Packed-module table: image 82000000+00BC0000, code 821F0000+0086D12C, table 8A000000+10FA258",
                           "Packed-module table: image 88060000+000F0000, code 88070000+000C0000",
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
  // The dump has to be as long as the whole executable image: 12320768 is 0xBC0000, the size in
  // the table line for image 82000000 above.
  EXPECT_EQ(fs::file_size(dump), 12320768u);

  child.Signal(GetParam());
  EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 0) << child.output();
  // The shutdown lines need a fresh copy of the log, because out was taken before the signal was
  // sent.
  EXPECT_NE(child.output().find("Window closing, shutting down..."), std::string::npos);
  EXPECT_NE(child.output().find("Title terminated; hard-exiting process."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, Startup, ::testing::Values(SIGTERM, SIGINT));

// The console player's boot reaches the host's hooks over the scripting runtime's functions: for
// each of the thirteen modules its two AOT exports by name, the code metadata of its code and the
// log line of its load (the export lines are debug lines).
TEST(StartupDiagnostics, TheBootReachesTheGuestLoggingHooks) {
  ChildProcess child(kExe, {"--log_level=debug"}, kHeadless, kNoTestVariables);
  ASSERT_TRUE(child.WaitForOutput("Console player running", std::chrono::seconds(60)))
      << child.output();
  const std::string out = child.output();
  for (const char* line :
       {"AOT export 'mono_aot_file_info' status=00000000 address=882C0100",
        "AOT export 'mono_assembly_guid' status=00000000 address=882C0140",
        "Mono code metadata lookup lr=824E8C10 r3=",
        "address=882D0000",
        "MONO log lr=824E8C5C flags=40/8 format=Loaded the AOT code of %s arg=mscorlib.dll.xex"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  // The list above is met by a single module's lines, so the counts cover the rest: 13 modules,
  // one fewer than the 14 packed-module tables, which include the executable's.
  EXPECT_EQ(Occurrences(out, "AOT export 'mono_aot_file_info' status=00000000"), 13u) << out;
  EXPECT_EQ(Occurrences(out, "AOT export 'mono_assembly_guid' status=00000000"), 13u) << out;
  EXPECT_EQ(Occurrences(out, "Mono code metadata lookup lr=824E8C10"), 13u) << out;
  EXPECT_EQ(Occurrences(out, "MONO log lr=824E8C5C flags=40/8 format=Loaded the AOT code of %s"),
            13u)
      << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 0) << child.output();
}

TEST(StartupFailure, MissingGameDataRootEndsWithCodeOne) {
  ChildProcess child(kExe, {"--game_data_root=/nonexistent/zandrel-data"}, kHeadless, kNoTestVariables);
  // No signal is sent here: the program has to give up on the missing folder by itself.
  EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 1);
  EXPECT_NE(child.output().find("--game_data_root does not exist: /nonexistent/zandrel-data"),
            std::string::npos)
      << child.output();
}

// Game data whose engine module cannot be used: the boot reports the module through the console
// runtime's assertion report, the title ends through its exit path, and the process ends with the
// failure code.
struct BrokenData {
  const char* label;
  bool copy_modules;   // the managed modules of the stand-in data (else no module folder)
  // Needs copy_modules too, because opening a file for writing does not create the Media/Managed
  // folder.
  bool corrupt_engine; // the engine module's image replaced by bytes that are no image
};

void PrintTo(const BrokenData& c, std::ostream* os) { *os << c.label; }

class EngineCannotStart : public ::testing::TestWithParam<BrokenData> {
 protected:
  void SetUp() override {
    data_ = fs::temp_directory_path() / ("zandrel-broken-" + std::to_string(getpid()));
    fs::remove_all(data_);
    fs::create_directories(data_);
    const fs::path assets = ZANDREL_ASSETS_DIR;
    fs::copy_file(assets / "default.xex", data_ / "default.xex");
    if (GetParam().copy_modules) {
      fs::create_directories(data_ / "Media" / "Managed");
      for (const auto& entry : fs::directory_iterator(assets / "Media" / "Managed")) {
        if (entry.path().extension() == ".xex") {
          fs::copy_file(entry.path(), data_ / "Media" / "Managed" / entry.path().filename());
        }
      }
    }
    if (GetParam().corrupt_engine) {
      // Opening for output empties the copied module first, and the temporary stream closes at the
      // end of the statement, so the file is complete before the child starts.
      std::ofstream(data_ / "Media" / "Managed" / "unityengine.dll.xex", std::ios::binary)
          << "not an image of a module";
    }
  }
  void TearDown() override {
    // The error code argument keeps a failed clean-up from throwing and so failing the test.
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
  fs::path data_;
};

TEST_P(EngineCannotStart, EndsWithAFailureCode) {
  ChildProcess child(kExe, {"--game_data_root=" + data_.string()}, kHeadless, kNoTestVariables);
  // The log is read after the wait so that it includes the lines of the exit. A damaged engine
  // module and an absent one have to give the same report, and the guest's code=1 has to come out
  // as the process's own exit code. The assertion text is matched only up to "line=", so the line
  // number itself may change.
  const int code = child.Wait(std::chrono::seconds(60));
  const std::string out = child.output();
  EXPECT_EQ(code, 1) << out;
  for (const char* line :
       {"Guest assertion lr=821F11C4 level=1 domain=player file=console_main.cpp line=",
        "expression=managed module unityengine.dll.xex loads",
        "The engine cannot start: engine class not registered: UnityEngine.Object",
        "Guest exit lr=821F12A8 code=1 r22=engine class not registered: UnityEngine.Object "
        "format=The engine cannot start: %s",
        "Execution complete"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Data, EngineCannotStart,
                         ::testing::Values(BrokenData{"corrupt engine image", true, true},
                                           BrokenData{"no module folder", false, false}));

}  // namespace
