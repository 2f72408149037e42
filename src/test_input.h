// The test controller: a virtual pad for automated runs. When ZANDREL_TEST_INPUT names a command
// file, the runtime's input system is built with this controller as its only device and stays
// active without window focus. The controller re-reads the first word of the file at most every
// 20 ms while the guest polls it; a hexadecimal word is the set of pressed buttons, and a few
// command words drive the test harness (test_harness.h): frame capture, stop, scene probes,
// hiding an object and a benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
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

class TestInput : public InputDriver {
 public:
  static constexpr uint64_t kDeviceId = 0xF206600000000001ull;
  static constexpr int64_t kPollIntervalNs = 20'000'000;
  static constexpr const char* kDisplayName = "Zandrel internal test controller";
  static constexpr const char* kIdentifier = "zandrel-test-controller";

  // clock: nanoseconds of a monotonic clock (the steady clock when not given).
  explicit TestInput(std::string command_file, std::function<int64_t()> clock = {});
  ~TestInput() override;

  uint32_t InitializeDriver() override;
  void EnumerateDevices(std::vector<DeviceInfo>& devices) override;
  // Every device gets the same state: the buttons of the file's first word, re-read when more
  // than 20 ms passed since the last read.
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

  std::string command_file_;
  std::function<int64_t()> clock_;
  std::mutex mutex_;  // held for the whole of each poll
  int64_t last_poll_ns_ = 0;
  uint16_t buttons_ = 0;
  uint32_t packet_number_ = 1;
  bool capture_latch_ = false;
  bool probe_latch_ = false;
  std::string last_hide_command_;
  std::string last_bench_command_;
};

}  // namespace rex::input
