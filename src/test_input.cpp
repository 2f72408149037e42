/*
 * Turns the first word of a command file into the state of a virtual pad and into harness calls.
 * Configuration installs a factory that builds the pad as the sole driver; enabling it later
 * publishes the runtime that the harness commands use. From then on GetDeviceState drives
 * everything: at intervals it reads the word, passes it to RunHarnessCommands for plain buttons
 * and side effects, and starts or cancels a press, which AdvancePress moves along at each poll.
 * The mutex held through a poll guards the latches, press state and packet number, so harness work
 * also runs under it.
 */
#include "test_input.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "rex/logging.h"
#include "test_harness.h"

namespace {

// Atomic because the thread that enables test mode and the guest threads that poll may differ. The
// pointer is borrowed and never freed here.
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
  // The path is captured by value because the factory runs after this function has returned.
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

void SetTestHarnessRuntimeForTesting(rex::Runtime* runtime) { g_harness_runtime.exchange(runtime); }

namespace rex::input {

// Writes *value only on success. "-1" gives 0xFFFFFFFF, while "0x" alone fails because the parse
// stops at the x.
bool ParseHexWord(std::string_view text, uint32_t* value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty()) return false;
  uint32_t number = 0;
  // from_chars takes no sign for an unsigned type, so the one sign removed above is the only one
  // accepted: "-+5" fails. Comparing end with the text's end rejects trailing characters such as
  // "10g".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = negative ? 0u - number : number;
  return true;
}

uint16_t ParseButtonWord(std::string_view word) {
  uint32_t value = 0;
  if (!ParseHexWord(word, &value)) return 0;
  return static_cast<uint16_t>(value & 0xFFFFu);
}

std::string ReadFirstCommandWord(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  char prefix[kCommandFileReadLimit];
  // A read error (a folder, for one) ends the read; what was read before it counts.
  in.read(prefix, sizeof(prefix));
  const auto count = static_cast<size_t>(in.gcount());
  // White space as the stream's "C" locale has it: blank, tab, line feed, vertical tab, form feed,
  // carriage return.
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t start = 0;
  while (start < count && blank(prefix[start])) ++start;
  size_t end = start;
  while (end < count && !blank(prefix[end])) ++end;
  // A word that reaches the end of a full prefix ends there only if the file does, or white
  // space follows.
  if (end == count && count == sizeof(prefix)) {
    // Reached only when the word fills the buffer to its last byte. Without this look at the next
    // byte, a longer word would be cut short and taken as a complete command.
    const int next = in.peek();
    if (next != std::char_traits<char>::eof() && !blank(static_cast<char>(next))) return {};
  }
  return std::string(prefix + start, end - start);
}

std::optional<PressCommand> PressCommandOf(std::string_view word) {
  constexpr std::string_view kPrefix = "press:";
  if (!word.starts_with(kPrefix)) return std::nullopt;
  word.remove_prefix(kPrefix.size());
  // The first colon ends the button number and later ones belong to the id: "press:1000:a:b" gives
  // buttons 0x1000 and id "a:b".
  const size_t colon = word.find(':');
  if (colon == std::string_view::npos || colon + 1 == word.size()) return std::nullopt;
  uint32_t value = 0;
  if (!ParseHexWord(word.substr(0, colon), &value)) return std::nullopt;
  return PressCommand{static_cast<uint16_t>(value & 0xFFFFu), std::string(word.substr(colon + 1))};
}

// An absent frame counter is replaced by one that looks up the harness runtime at each call, so
// the controller can be built before that runtime is set.
TestInput::TestInput(std::string command_file, std::function<int64_t()> clock,
                     FrameCounter frames)
    : command_file_(std::move(command_file)),
      clock_(clock ? std::move(clock) : std::function<int64_t()>(SteadyNanoseconds)),
      frames_(frames ? std::move(frames)
                     : FrameCounter([] { return EngineFrameCount(TestHarnessRuntime()); })) {}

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
  // Polls inside the interval skip the file and reuse file_buttons_, but a press still advances on
  // them below.
  if (now - last_poll_ns_ > kPollIntervalNs) {
    last_poll_ns_ = now;
    const std::string word = ReadFirstCommandWord(command_file_);
    file_buttons_ = RunHarnessCommands(word, now);
    if (std::optional<PressCommand> press = PressCommandOf(word)) {
      // Rereading the same word must leave the phase alone, or the press would start again at each
      // read. A new id restarts it even while another press is under way.
      if (word != press_word_) {
        press_word_ = word;
        press_ = std::move(*press);
        press_phase_ = PressPhase::kHeld;
        press_frame_.reset();
      }
    } else {
      // Any other word, including the empty one from a missing file, drops the press at once.
      // Forgetting its text lets the same command press again later.
      press_word_.clear();
      press_phase_ = PressPhase::kNone;
    }
  }
  const uint16_t buttons = press_phase_ == PressPhase::kNone ? file_buttons_ : AdvancePress(now);
  // The packet number moves only when the buttons change, which is how a pad reader tells new
  // input from a repeated state.
  if (buttons != buttons_) {
    buttons_ = buttons;
    ++packet_number_;
    REX_CORE_INFO("TEST_INPUT buttons={:04X}", buttons);
  }
  if (out_state) {
    std::memset(out_state, 0, sizeof(*out_state));
    out_state->packet_number = packet_number_;
    out_state->gamepad.buttons = buttons_;
  }
  return X_ERROR_SUCCESS;
}

uint16_t TestInput::AdvancePress(int64_t now_ns) {
  if (press_phase_ == PressPhase::kDone) return 0;
  // Without an engine to ask (no guest context on this thread), every poll counts as a frame.
  ++polls_;
  // With no engine count, polls_ differs at every call, so the buttons are held for exactly one
  // poll.
  const uint32_t frame = frames_().value_or(polls_);
  if (press_phase_ == PressPhase::kHeld) {
    // The frame is fixed at the first poll of the press, not when the file is read, and later
    // polls compare against it.
    if (!press_frame_) press_frame_ = frame;
    if (frame == *press_frame_) return press_.buttons;
    press_phase_ = PressPhase::kReleased;
    press_frame_ = frame;
    press_released_ns_ = now_ns;
    return 0;
  }
  // Both limits must pass. Released in frame 101, a press is done no earlier than frame 105; at 60
  // frames per second the 400 ms take longer, at 5 the four frames do (800 ms). The unsigned
  // subtraction stays right when the counter wraps.
  if (frame - *press_frame_ >= kPressIdleFrames && now_ns - press_released_ns_ >= kPressIdleNs) {
    press_phase_ = PressPhase::kDone;
    REX_CORE_INFO("TEST_INPUT press {} done", press_.id);
  }
  return 0;
}

uint16_t TestInput::RunHarnessCommands(const std::string& word, int64_t now_ns) {
  rex::Runtime* runtime = TestHarnessRuntime();
  uint16_t buttons = 0;
  if (word == "capture") {
    if (!capture_latch_) CaptureTestFrame(command_file_, runtime);
    // Set even if the capture produced nothing, so a failed capture is not retried while the word
    // stays in the file.
    capture_latch_ = true;
  } else if (word == "stop_test") {
    StopTest();
  } else {
    capture_latch_ = false;
    // The other command words also come through here and press nothing, since each contains a
    // character that is no hexadecimal digit.
    buttons = ParseButtonWord(word);
  }

  if (const std::optional<ProbeOptions> probe = ProbeOptionsOf(word)) {
    if (!probe_latch_) {
      probe_latch_ = true;
      ProbeCameras(*probe, runtime);
    }
  } else {
    probe_latch_ = false;
  }
  if (IsBenchmarkWord(word)) {
    // Compares the word itself instead of using a flag, so "bench_stop" read directly after
    // "bench_start" still runs.
    if (word != last_bench_command_) {
      last_bench_command_ = word;
      Benchmark(word, runtime, now_ns);
    }
  } else {
    last_bench_command_.clear();
    if (word.starts_with(kHideObjectPrefix) && word != last_hide_command_) {
      last_hide_command_ = word;
      HideObject(std::string_view(word).substr(kHideObjectPrefix.size()), runtime);
    }
  }
  return buttons;
}

uint32_t TestInput::GetDeviceCapabilities(uint64_t /*device_id*/, uint32_t /*flags*/,
                                          X_INPUT_CAPABILITIES* out_caps) {
  if (out_caps) {
    // Zeroing first leaves sticks, triggers and motors unadvertised; only the buttons are offered.
    std::memset(out_caps, 0, sizeof(*out_caps));
    out_caps->type = 1;
    out_caps->sub_type = 1;
    out_caps->flags = 0;
    out_caps->gamepad.buttons = 0xFFFF;
  }
  return X_ERROR_SUCCESS;
}

uint32_t TestInput::SetDeviceVibration(uint64_t /*device_id*/, X_INPUT_VIBRATION* /*vibration*/) {
  // Vibration is accepted and discarded, so a game that sets it sees no error.
  return X_ERROR_SUCCESS;
}

uint32_t TestInput::GetDeviceKeystroke(uint64_t /*device_id*/, uint32_t /*flags*/,
                                       X_INPUT_KEYSTROKE* /*out_keystroke*/) {
  // Input is delivered through GetDeviceState alone; no keystroke is ever queued.
  return X_ERROR_EMPTY;
}

}  // namespace rex::input
