// The test controller: a virtual pad for automated runs. When ZANDREL_TEST_INPUT names a command
// file, the runtime's input system is built with this controller as its only device and stays
// active without window focus. The controller re-reads the first word of the file at most every
// 20 ms while the guest polls it; a hexadecimal word is the set of pressed buttons, a press
// command presses buttons for exactly one engine frame, and a few command words drive the test
// harness (test_harness.h): frame capture, stop, scene probes,
// hiding an object and a benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rex/input/input.h"
#include "rex/runtime.h"

// Test mode: ZANDREL_TEST_INPUT exists and is not empty. In test mode, replaces the
// configuration's input-system factory with one that builds the test controller for the file
// named there; otherwise changes nothing.
void ConfigureTestInput(rex::RuntimeConfig& config);
// In test mode: input stays active whatever the window's focus, the harness gets the runtime, and
// a line tells so. Otherwise changes nothing.
void EnableBackgroundTestInput(rex::Runtime* runtime);
// The runtime the harness commands run against; null until EnableBackgroundTestInput in test mode.
rex::Runtime* TestHarnessRuntime();
// Replaces the harness runtime (tests only: the program sets it through EnableBackgroundTestInput).
void SetTestHarnessRuntimeForTesting(rex::Runtime* runtime);

namespace rex::input {

// Reads text as an unsigned 32-bit hexadecimal number: an optional sign, then an optional "0x"
// prefix, then hexadecimal digits up to the end. False for empty text, any other character or a
// number out of range. A minus sign negates modulo 2^32.
bool ParseHexWord(std::string_view text, uint32_t* value);
// A command word's buttons: the low 16 bits of the word read by ParseHexWord; 0 when it is no
// such number.
uint16_t ParseButtonWord(std::string_view word);
// How much of the command file a poll reads. No command word is longer than a few dozen bytes, so
// the first word must end within this prefix; the rest of the file is never read, however large it
// is (or endless, like a device).
inline constexpr size_t kCommandFileReadLimit = 4096;
// The first white-space-delimited word of a file; empty when the file is missing, cannot be read
// or holds none, and when the word does not end within the first kCommandFileReadLimit bytes
// (such a word is no command and no button mask).
std::string ReadFirstCommandWord(const std::filesystem::path& path);

// A press command of the command file, "press:<buttons>:<id>": the buttons as ParseHexWord reads
// them (low 16 bits), and an id that tells one press from the next of the same buttons (any
// text without a white space). Nothing for any other word, a bad button number or an empty id.
struct PressCommand {
  uint16_t buttons = 0;
  std::string id;
};
std::optional<PressCommand> PressCommandOf(std::string_view word);

class TestInput : public InputDriver {
 public:
  static constexpr uint64_t kDeviceId = 0xF206600000000001ull;
  static constexpr int64_t kPollIntervalNs = 20'000'000;
  static constexpr const char* kDisplayName = "Zandrel internal test controller";
  static constexpr const char* kIdentifier = "zandrel-test-controller";
  // A press is released for at least this many engine frames and this long before it is done,
  // so that the screen it changed has time to settle however slowly frames are drawn.
  static constexpr uint32_t kPressIdleFrames = 4;
  static constexpr int64_t kPressIdleNs = 400'000'000;

  using FrameCounter = std::function<std::optional<uint32_t>()>;
  // clock: nanoseconds of a monotonic clock (the steady clock when not given). frames: the
  // engine's frame count (by default asked of the harness runtime on the polling thread).
  explicit TestInput(std::string command_file, std::function<int64_t()> clock = {},
                     FrameCounter frames = {});
  ~TestInput() override;

  uint32_t InitializeDriver() override;
  void EnumerateDevices(std::vector<DeviceInfo>& devices) override;
  // Every device gets the same state: the buttons of the file's first word, re-read when more
  // than 20 ms passed since the last read. A press command's buttons are reported in exactly one
  // engine frame (every poll of that frame), from the first poll that read the command; after
  // kPressIdleFrames more frames and kPressIdleNs the line "TEST_INPUT press <id> done" is
  // logged. The same command read again presses nothing more; a new id presses again.
  uint32_t GetDeviceState(uint64_t device_id, X_INPUT_STATE* out_state) override;
  uint32_t GetDeviceCapabilities(uint64_t device_id, uint32_t flags,
                                 X_INPUT_CAPABILITIES* out_caps) override;
  uint32_t SetDeviceVibration(uint64_t device_id, X_INPUT_VIBRATION* vibration) override;
  uint32_t GetDeviceKeystroke(uint64_t device_id, uint32_t flags,
                              X_INPUT_KEYSTROKE* out_keystroke) override;

  const std::string& command_file() const { return command_file_; }

 private:
  // Runs the harness's command words for a word just read from the file, under the driver mutex,
  // and returns the buttons the word presses. Each command acts once per appearance of its word:
  // the capture and probe latches and the last hide and bench commands hold what already ran.
  uint16_t RunHarnessCommands(const std::string& word, int64_t now_ns);
  // The buttons of the press under way at this poll, moving it from held to released to done.
  uint16_t AdvancePress(int64_t now_ns);

  enum class PressPhase { kNone, kHeld, kReleased, kDone };

  std::string command_file_;
  std::function<int64_t()> clock_;
  FrameCounter frames_;
  std::mutex mutex_;  // held for the whole of each poll
  int64_t last_poll_ns_ = 0;
  uint16_t buttons_ = 0;       // reported at each poll
  uint16_t file_buttons_ = 0;  // of the file's last word read, when it is no press command
  uint32_t packet_number_ = 1;
  bool capture_latch_ = false;
  bool probe_latch_ = false;
  std::string last_hide_command_;
  std::string last_bench_command_;
  // The press command last read and where it stands.
  std::string press_word_;
  PressCommand press_;
  PressPhase press_phase_ = PressPhase::kNone;
  std::optional<uint32_t> press_frame_;  // the frame that sees the buttons, then the first without
  int64_t press_released_ns_ = 0;
  uint32_t polls_ = 0;  // polls during presses, the frames when the engine cannot be asked
};

}  // namespace rex::input
