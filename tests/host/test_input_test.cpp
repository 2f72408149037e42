// The test controller: reading the command file's first word as buttons, the 20 ms re-read rule,
// the packet number, the reported records, and the two switch-on functions of test mode.
#include "test_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rex/input/input.h"
#include "rex/memory.h"
#include "rex/runtime.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using rex::input::TestInput;

TEST(TestInputWords, ButtonsOfAWord) {
  struct Case {
    const char* word;
    uint16_t buttons;
  };
  const Case cases[] = {
      {"1000", 0x1000},     {"0x1000", 0x1000},      {"0X1000", 0x1000},  {"+1000", 0x1000},
      {"+0x1000", 0x1000},  {"12345", 0x2345},       {"ffff", 0xFFFF},    {"FFFFFFFF", 0xFFFF},
      {"0", 0},             {"00000010", 0x0010},    {"-1", 0xFFFF},      {"-1000", 0xF000},
      {"xyz", 0},           {"", 0},                 {"0x", 0},           {"+", 0},
      {"-", 0},             {"1000x", 0},            {"0x-1", 0},         {"100000000", 0},
      {"capture", 0},       {"stop_test", 0},        {"bench_start", 0},  {"hide_object:12", 0},
      {"++1", 0},           {"1 2", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rex::input::ParseButtonWord(c.word), c.buttons) << '"' << c.word << '"';
  }
}

class TestInputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("test-input-" + std::to_string(getpid()) + "-" + test_name);
    fs::create_directories(dir_);
    path_ = dir_ / "commands.txt";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& text) { std::ofstream(path_) << text; }

  // A driver on a clock the test moves by hand.
  std::unique_ptr<TestInput> MakeDriver() {
    return std::make_unique<TestInput>(path_.string(), [this] { return now_; });
  }
  // The same on an engine whose frame count the test moves by hand.
  std::unique_ptr<TestInput> MakeFramedDriver() {
    return std::make_unique<TestInput>(
        path_.string(), [this] { return now_; },
        [this] { return std::optional<uint32_t>(frame_); });
  }
  struct Poll {
    uint16_t buttons;
    uint32_t packet;
    bool operator==(const Poll&) const = default;
  };
  Poll PollAt(TestInput& driver, int64_t ms) {
    now_ = kStart + ms * 1'000'000;
    rex::input::X_INPUT_STATE state;
    std::memset(&state, 0xAB, sizeof(state));
    EXPECT_EQ(driver.GetDeviceState(TestInput::kDeviceId, &state), rex::input::X_ERROR_SUCCESS);
    EXPECT_EQ(state.gamepad.left_trigger, 0);
    EXPECT_EQ(state.gamepad.right_trigger, 0);
    EXPECT_EQ(state.gamepad.thumb_lx, 0);
    EXPECT_EQ(state.gamepad.thumb_ry, 0);
    return {state.gamepad.buttons, state.packet_number};
  }

  static constexpr int64_t kStart = 5'000'000'000;
  int64_t now_ = kStart;
  uint32_t frame_ = 100;
  fs::path dir_, path_;
};

TEST_F(TestInputFile, FirstWordOfTheFile) {
  struct Case {
    const char* text;
    const char* word;
  };
  for (const auto& c : {Case{"1000", "1000"}, Case{"1000 2000\n3000\n", "1000"},
                        Case{"\n\n   0x20\tjunk", "0x20"}, Case{"capture\n1000", "capture"},
                        Case{"", ""}, Case{"  \n\t ", ""}}) {
    Write(c.text);
    EXPECT_EQ(rex::input::ReadFirstCommandWord(path_), c.word) << '"' << c.text << '"';
  }
  EXPECT_EQ(rex::input::ReadFirstCommandWord(dir_ / "missing.txt"), "");
  EXPECT_EQ(rex::input::ReadFirstCommandWord(dir_), "");  // a folder cannot be read
}

TEST_F(TestInputFile, OnlyTheFirstBytesOfTheFileAreRead) {
  // The word must end within the first kCommandFileReadLimit bytes.
  constexpr size_t kLimit = rex::input::kCommandFileReadLimit;
  struct Case {
    std::string text;
    const char* word;
  };
  const Case cases[] = {
      {std::string(kLimit - 4, ' ') + "1000", "1000"},         // ends at the limit, and the file
      {std::string(kLimit - 4, ' ') + "1000\n2000", "1000"},   // ends at the limit
      {std::string(kLimit - 3, ' ') + "1000", ""},             // runs past the limit
      {std::string(kLimit, '\n') + "1000", ""},                // starts past the limit
      {"1000" + std::string(2 * kLimit, ' ') + "2000", "1000"},
      {std::string(3 * kLimit, '0') + "1000", ""},             // one long word
  };
  for (const Case& c : cases) {
    Write(c.text);
    EXPECT_EQ(rex::input::ReadFirstCommandWord(path_), c.word) << c.text.size() << " bytes";
  }
}

TEST_F(TestInputFile, AnEndlessSourceIsReadOnlyAsFarAsThePrefix) {
  // A pipe that would deliver 16 MiB of one word: the reader stops and closes it long before, so
  // the writer's later writes fail.
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  constexpr size_t kTotal = 16u << 20;
  size_t written = 0;
  std::thread writer([&] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);  // a closed reader makes write fail instead
    const int fd = open(pipe.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string chunk(64 * 1024, '0');
    while (written < kTotal) {
      const ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(fd);
  });
  EXPECT_EQ(rex::input::ReadFirstCommandWord(pipe), "");
  writer.join();
  EXPECT_LT(written, kTotal);
}

TEST_F(TestInputFile, ButtonsChangeWithTheFileAndCountPackets) {
  testing_support::LogCapture log;
  auto driver = MakeDriver();
  Write("1000 any further words\n2000\n");
  EXPECT_EQ(PollAt(*driver, 0), (Poll{0x1000, 2}));  // the guest sees packet 2 after the change
  EXPECT_EQ(log.matching("TEST_INPUT buttons=1000").size(), 1u);
  EXPECT_EQ(PollAt(*driver, 30), (Poll{0x1000, 2}));  // re-read, unchanged: same packet, no line
  EXPECT_EQ(log.matching("TEST_INPUT").size(), 1u);

  Write("0x2345");
  EXPECT_EQ(PollAt(*driver, 60), (Poll{0x2345, 3}));
  EXPECT_TRUE(log.contains("TEST_INPUT buttons=2345"));

  Write("xyz");  // not a number: everything released
  EXPECT_EQ(PollAt(*driver, 90), (Poll{0, 4}));
  EXPECT_TRUE(log.contains("TEST_INPUT buttons=0000"));
  fs::remove(path_);  // missing: still released, no change
  EXPECT_EQ(PollAt(*driver, 120), (Poll{0, 4}));

  Write("8");
  EXPECT_EQ(PollAt(*driver, 150), (Poll{0x0008, 5}));
  fs::remove(path_);  // missing while pressed: released, one more packet
  EXPECT_EQ(PollAt(*driver, 180), (Poll{0, 6}));
}

TEST_F(TestInputFile, TheFileIsReadAtMostEveryTwentyMilliseconds) {
  auto driver = MakeDriver();
  Write("1000");
  EXPECT_EQ(PollAt(*driver, 0), (Poll{0x1000, 2}));
  Write("2000");
  EXPECT_EQ(PollAt(*driver, 10), (Poll{0x1000, 2}));  // 10 ms later: the stored state
  EXPECT_EQ(PollAt(*driver, 20), (Poll{0x1000, 2}));  // exactly 20 ms: still not read
  EXPECT_EQ(PollAt(*driver, 21), (Poll{0x2000, 3}));  // more than 20 ms: read
  Write("4000");
  EXPECT_EQ(PollAt(*driver, 40), (Poll{0x2000, 3}));  // 19 ms after that read
  EXPECT_EQ(PollAt(*driver, 42), (Poll{0x4000, 4}));
}

TEST(TestInputWords, PressCommands) {
  struct Case {
    const char* word;
    bool press;
    uint16_t buttons;
    const char* id;
  };
  const Case cases[] = {
      {"press:1000:1", true, 0x1000, "1"},   {"press:0:wait-3", true, 0, "wait-3"},
      {"press:0x12345:a", true, 0x2345, "a"}, {"press:2:a:b", true, 0x0002, "a:b"},
      {"press:1000:", false, 0, ""},         {"press:1000", false, 0, ""},
      {"press::1", false, 0, ""},            {"press:xyz:1", false, 0, ""},
      {"pressed:1:1", false, 0, ""},         {"1000", false, 0, ""},
      {"Press:1:1", false, 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<rex::input::PressCommand> press = rex::input::PressCommandOf(c.word);
    ASSERT_EQ(press.has_value(), c.press) << c.word;
    if (!press) continue;
    EXPECT_EQ(press->buttons, c.buttons) << c.word;
    EXPECT_EQ(press->id, c.id) << c.word;
  }
  EXPECT_EQ(rex::input::ParseButtonWord("press:1000:1"), 0);  // no plain button word
}

// A press holds its buttons for one engine frame however long that frame takes, then stays
// released; it is done only after both the idle frames and the idle time.
TEST_F(TestInputFile, APressHoldsItsButtonsForOneFrameAndThenReportsDone) {
  testing_support::LogCapture log;
  auto driver = MakeFramedDriver();
  Write("press:1000:7");
  EXPECT_EQ(PollAt(*driver, 0).buttons, 0x1000);
  EXPECT_EQ(PollAt(*driver, 1).buttons, 0x1000);    // another pad slot of the same frame
  EXPECT_EQ(PollAt(*driver, 900).buttons, 0x1000);  // a slow frame: still the same frame
  frame_ = 101;
  EXPECT_EQ(PollAt(*driver, 950), (Poll{0, 3}));
  const int64_t released_ms = 950;
  for (uint32_t step = 1; step < TestInput::kPressIdleFrames; ++step) {
    ++frame_;
    EXPECT_EQ(PollAt(*driver, released_ms + 500 * step).buttons, 0);
  }
  EXPECT_FALSE(log.contains("TEST_INPUT press 7 done")) << "one idle frame short";
  ++frame_;
  EXPECT_EQ(PollAt(*driver, released_ms + 2000).buttons, 0);
  EXPECT_EQ(log.matching("TEST_INPUT press 7 done").size(), 1u);
  ++frame_;
  EXPECT_EQ(PollAt(*driver, released_ms + 2100), (Poll{0, 3}));  // the same word: no new press
  EXPECT_EQ(log.matching("TEST_INPUT press 7 done").size(), 1u);

  Write("press:1000:8");  // a new id presses again
  EXPECT_EQ(PollAt(*driver, released_ms + 2200).buttons, 0x1000);
  Write("2000");  // a plain word ends the press at once
  EXPECT_EQ(PollAt(*driver, released_ms + 2300).buttons, 0x2000);
  EXPECT_FALSE(log.contains("TEST_INPUT press 8 done"));
}

TEST_F(TestInputFile, APressOnFastFramesWaitsForItsIdleTime) {
  testing_support::LogCapture log;
  auto driver = MakeFramedDriver();
  Write("press:8:right");
  EXPECT_EQ(PollAt(*driver, 0).buttons, 0x0008);
  int64_t ms = 0;
  constexpr int64_t kIdleMs = TestInput::kPressIdleNs / 1'000'000;
  for (int frames = 0; frames < 100 && !log.contains("TEST_INPUT press right done"); ++frames) {
    ++frame_;
    ms += 16;
    EXPECT_EQ(PollAt(*driver, ms).buttons, 0);
  }
  ASSERT_TRUE(log.contains("TEST_INPUT press right done"));
  // Released at 16 ms: done at the first frame at least the idle time later.
  EXPECT_GE(ms - 16, kIdleMs);
  EXPECT_LT(ms - 16, kIdleMs + 16);
}

TEST_F(TestInputFile, StateRecordIsBigEndianAsTheGuestReadsIt) {
  auto driver = MakeDriver();
  Write("1234");
  rex::input::X_INPUT_STATE state;
  ASSERT_EQ(driver->GetDeviceState(0 /* any device */, &state), rex::input::X_ERROR_SUCCESS);
  uint8_t bytes[16];
  std::memcpy(bytes, &state, sizeof(bytes));
  const uint8_t expected[16] = {0, 0, 0, 2, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(expected, expected + 16));
}

TEST_F(TestInputFile, DeviceRecords) {
  auto driver = MakeDriver();
  EXPECT_EQ(driver->InitializeDriver(), 0u);
  std::vector<rex::input::DeviceInfo> devices(1);  // appended to what the caller has
  driver->EnumerateDevices(devices);
  ASSERT_EQ(devices.size(), 2u);
  const rex::input::DeviceInfo& d = devices[1];
  EXPECT_EQ(d.id, 0xF206600000000001ull);
  EXPECT_EQ(d.flags, 0u);
  EXPECT_EQ(d.display_name, "Zandrel internal test controller");
  EXPECT_EQ(d.identifier, "zandrel-test-controller");
  EXPECT_TRUE(d.connected);
  EXPECT_TRUE(d.is_gamepad);

  rex::input::X_INPUT_CAPABILITIES caps;
  std::memset(&caps, 0xCD, sizeof(caps));
  EXPECT_EQ(driver->GetDeviceCapabilities(TestInput::kDeviceId, 0, &caps), 0u);
  EXPECT_EQ(caps.type, 1);
  EXPECT_EQ(caps.sub_type, 1);
  EXPECT_EQ(caps.flags, 0);
  EXPECT_EQ(caps.gamepad.buttons, 0xFFFF);
  EXPECT_EQ(caps.gamepad.left_trigger, 0);
  EXPECT_EQ(caps.gamepad.thumb_lx, 0);
  EXPECT_EQ(caps.vibration_left, 0);
  EXPECT_EQ(caps.vibration_right, 0);
  rex::input::X_INPUT_VIBRATION vibration{};
  EXPECT_EQ(driver->SetDeviceVibration(TestInput::kDeviceId, &vibration), 0u);
  rex::input::X_INPUT_KEYSTROKE keystroke{};
  EXPECT_EQ(driver->GetDeviceKeystroke(TestInput::kDeviceId, 0, &keystroke), 0x10D2u);
}

// The switch-on functions read ZANDREL_TEST_INPUT themselves; unset or empty means off.
class TestMode : public TestInputFile {
 protected:
  void TearDown() override {
    unsetenv("ZANDREL_TEST_INPUT");
    SetTestHarnessRuntimeForTesting(nullptr);  // the runtime it pointed at is gone
    TestInputFile::TearDown();
  }
};

TEST_F(TestMode, ConfigureTestInputBuildsTheControllerAsOnlyDevice) {
  Write("0x8000");
  setenv("ZANDREL_TEST_INPUT", path_.c_str(), 1);
  rex::RuntimeConfig config;
  ConfigureTestInput(config);
  unsetenv("ZANDREL_TEST_INPUT");  // the factory keeps its own copy of the path
  ASSERT_TRUE(config.input_factory);
  std::unique_ptr<rex::input::InputSystem> input = config.input_factory(true);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->window(), nullptr);
  EXPECT_EQ(input->driver_count(), 1u);
  rex::input::X_INPUT_STATE state{};
  ASSERT_EQ(input->GetState(0, &state), rex::input::X_ERROR_SUCCESS);
  EXPECT_EQ(state.gamepad.buttons, 0x8000);
  EXPECT_EQ(input->GetState(1, &state), rex::input::X_ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(TestMode, OffWhenTheVariableIsUnsetOrEmpty) {
  testing_support::LogCapture log;
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    if (value) {
      setenv("ZANDREL_TEST_INPUT", value, 1);
    } else {
      unsetenv("ZANDREL_TEST_INPUT");
    }
    rex::RuntimeConfig config;
    EXPECT_FALSE(config.input_factory);
    ConfigureTestInput(config);
    EXPECT_FALSE(config.input_factory);

    rex::Runtime runtime(rex::PathConfig{});
    rex::Runtime* before = TestHarnessRuntime();
    EnableBackgroundTestInput(&runtime);
    EXPECT_EQ(TestHarnessRuntime(), before);
  }
  EXPECT_FALSE(log.contains("Internal test controller enabled"));
}

TEST_F(TestMode, EnableBackgroundTestInputKeepsInputActive) {
  testing_support::LogCapture log;
  setenv("ZANDREL_TEST_INPUT", path_.c_str(), 1);
  // A set-up runtime with an input system whose window never has focus.
  static const PPCFuncMapping kNoFunctions[] = {{0, 0, nullptr}};
  rex::PPCImageInfo image{0x82000000, 0x8000, 0x82000000, 0x10000, kNoFunctions, 0, nullptr, {}};
  rex::Runtime runtime(rex::PathConfig{dir_, dir_, {}, dir_, {}});
  ASSERT_EQ(runtime.Setup(image, rex::RuntimeConfig{}), rex::X_STATUS_SUCCESS);
  runtime.input_system()->SetActiveCallback([] { return false; });
  ASSERT_FALSE(runtime.input_system()->is_active());

  EnableBackgroundTestInput(&runtime);
  EXPECT_TRUE(runtime.input_system()->is_active());
  EXPECT_EQ(TestHarnessRuntime(), &runtime);
  EXPECT_EQ(log.matching("Internal test controller enabled; OS keyboard/mouse are not injected").size(),
            1u);
}

}  // namespace
