// The test controller: a virtual pad for automated runs. When ZANDREL_TEST_INPUT names a command
// file, the runtime's input system is built with this controller as its only device and stays
// active without window focus. The controller re-reads the first word of the file at most every
// 20 ms while the guest polls it; a hexadecimal word is the set of pressed buttons.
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

namespace rex::input {

// A command word's buttons: the word as an unsigned 32-bit hexadecimal number (optional sign, then
// an optional "0x" prefix) when that reads the whole word, its low 16 bits; 0 for an empty word,
// any other character or a number out of range. A minus sign negates modulo 2^32.
uint16_t ParseButtonWord(std::string_view word);
// The first white-space-delimited word of a file; empty when the file is missing or holds none.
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
  // The harness's command words (capture, stop, probes, hiding, benchmark) run here, under the
  // driver mutex, for every word read from the file; none is known to this build yet, so every
  // word only counts for its buttons.
  void RunHarnessCommands(const std::string& word);

  std::string command_file_;
  std::function<int64_t()> clock_;
  std::mutex mutex_;  // held for the whole of each poll
  int64_t last_poll_ns_ = 0;
  uint16_t buttons_ = 0;
  uint32_t packet_number_ = 1;
};

}  // namespace rex::input
