// The test command file: any bytes as the file the test controller polls, read through two polls
// more than 20 ms apart (the second one repeats the file's command, which its latch holds back;
// a press command's buttons are released by then), and the harness's command words. Without a harness runtime the commands reach no engine; the
// word "stop_test", which ends the process by design, is not run.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "test_harness.h"
#include "test_input.h"

namespace {

std::filesystem::path g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_file = fuzz_support::ScratchFolder() / "commands.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::WriteScratchFile(g_file, data, size);
  const std::string word = rex::input::ReadFirstCommandWord(g_file);
  if (word == "stop_test") return 0;
  if (word.size() > rex::input::kCommandFileReadLimit) fuzz_support::Fail("a word past the limit");

  int64_t now = 0;
  rex::input::TestInput input(g_file.string(), [&now] { return now; });
  const uint16_t held = word == "capture" ? 0 : rex::input::ParseButtonWord(word);
  // A press command presses its buttons in the first poll's frame only (without an engine each
  // poll is a frame of its own); any other word holds its buttons.
  const std::optional<rex::input::PressCommand> press = rex::input::PressCommandOf(word);
  uint32_t packet = 1;
  uint16_t last = 0;
  for (int poll = 0; poll < 2; ++poll) {
    now += rex::input::TestInput::kPollIntervalNs + 1;
    rex::input::X_INPUT_STATE state;
    std::memset(&state, 0xAB, sizeof(state));
    input.GetDeviceState(rex::input::TestInput::kDeviceId, &state);
    const uint16_t expected = press ? (poll == 0 ? press->buttons : 0) : held;
    if (expected != last) ++packet;
    last = expected;
    if (state.gamepad.buttons != expected) fuzz_support::Fail("buttons other than the word's");
    if (state.packet_number != packet) fuzz_support::Fail("packet number");
  }

  // The word functions on the text itself, as a word.
  const std::string_view text = fuzz_support::Text(data, size);
  rex::input::ProbeOptionsOf(text);
  rex::input::PressCommandOf(text);
  rex::input::IsBenchmarkWord(text);
  uint32_t value = 0;
  rex::input::ParseHexWord(text, &value);
  rex::input::HideObject(text, nullptr);
  return 0;
}
