#include "test_input.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "rex/logging.h"

namespace {

std::atomic<rex::Runtime*> g_harness_runtime{nullptr};

// The command file's path in test mode, empty otherwise. Each caller reads the variable itself.
std::string TestInputPath() {
  const char* value = std::getenv("ZANDREL_TEST_INPUT");
  return value ? std::string(value) : std::string();
}

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ConfigureTestInput(rex::RuntimeConfig& config) {
  std::string path = TestInputPath();
  if (path.empty()) return;
  config.input_factory = [path](bool /*with_window*/) {
    auto input_system = std::make_unique<rex::input::InputSystem>(nullptr);
    input_system->AddDriver(std::make_unique<rex::input::TestInput>(path));
    // Four empty lists: the runtime's slot assignment decides which slot the controller takes.
    input_system->SetDeviceAssignment(rex::input::SlotAssignment{});
    return input_system;
  };
}

void EnableBackgroundTestInput(rex::Runtime* runtime) {
  if (TestInputPath().empty() || !runtime) return;
  if (rex::input::InputSystem* input_system = runtime->input_system()) {
    input_system->SetActiveCallback([] { return true; });
  }
  g_harness_runtime.exchange(runtime);
  REX_CORE_INFO("Internal test controller enabled; OS keyboard/mouse are not injected");
}

rex::Runtime* TestHarnessRuntime() { return g_harness_runtime.load(); }

namespace rex::input {

uint16_t ParseButtonWord(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
  if (word.empty()) return 0;
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (ec != std::errc() || end != word.data() + word.size()) return 0;
  if (negative) value = 0u - value;
  return static_cast<uint16_t>(value & 0xFFFFu);
}

std::string ReadFirstCommandWord(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string word;
  if (in) in >> word;
  return word;
}

TestInput::TestInput(std::string command_file, std::function<int64_t()> clock)
    : command_file_(std::move(command_file)),
      clock_(clock ? std::move(clock) : std::function<int64_t()>(SteadyNanoseconds)) {}

TestInput::~TestInput() = default;

uint32_t TestInput::InitializeDriver() { return X_ERROR_SUCCESS; }

void TestInput::EnumerateDevices(std::vector<DeviceInfo>& devices) {
  DeviceInfo info;
  info.id = kDeviceId;
  info.flags = 0;
  info.display_name = kDisplayName;
  info.identifier = kIdentifier;
  info.connected = true;
  info.is_gamepad = true;
  devices.push_back(std::move(info));
}

uint32_t TestInput::GetDeviceState(uint64_t /*device_id*/, X_INPUT_STATE* out_state) {
  std::lock_guard lock(mutex_);
  int64_t now = clock_();
  if (now - last_poll_ns_ > kPollIntervalNs) {
    last_poll_ns_ = now;
    std::string word = ReadFirstCommandWord(command_file_);
    uint16_t buttons = ParseButtonWord(word);
    RunHarnessCommands(word);
    if (buttons != buttons_) {
      buttons_ = buttons;
      ++packet_number_;
      REX_CORE_INFO("TEST_INPUT buttons={:04X}", buttons);
    }
  }
  if (out_state) {
    std::memset(out_state, 0, sizeof(*out_state));
    out_state->packet_number = packet_number_;
    out_state->gamepad.buttons = buttons_;
  }
  return X_ERROR_SUCCESS;
}

void TestInput::RunHarnessCommands(const std::string& /*word*/) {}

uint32_t TestInput::GetDeviceCapabilities(uint64_t /*device_id*/, uint32_t /*flags*/,
                                          X_INPUT_CAPABILITIES* out_caps) {
  if (out_caps) {
    std::memset(out_caps, 0, sizeof(*out_caps));
    out_caps->type = 1;
    out_caps->sub_type = 1;
    out_caps->flags = 0;
    out_caps->gamepad.buttons = 0xFFFF;
  }
  return X_ERROR_SUCCESS;
}

uint32_t TestInput::SetDeviceVibration(uint64_t /*device_id*/, X_INPUT_VIBRATION* /*vibration*/) {
  return X_ERROR_SUCCESS;
}

uint32_t TestInput::GetDeviceKeystroke(uint64_t /*device_id*/, uint32_t /*flags*/,
                                       X_INPUT_KEYSTROKE* /*out_keystroke*/) {
  return X_ERROR_EMPTY;
}

}  // namespace rex::input
