// The test command file: any bytes as the file the test controller polls, read through two polls
// more than 20 ms apart (the second one repeats the file's command, which its latch holds back),
// and the harness's command words. Without a harness runtime the commands reach no engine; the
// word "stop_test", which ends the process by design, is not run.
#include <cstring>
#include <filesystem>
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
  const uint16_t expected = word == "capture" ? 0 : rex::input::ParseButtonWord(word);
  for (int poll = 0; poll < 2; ++poll) {
    now += rex::input::TestInput::kPollIntervalNs + 1;
    rex::input::X_INPUT_STATE state;
    std::memset(&state, 0xAB, sizeof(state));
    input.GetDeviceState(rex::input::TestInput::kDeviceId, &state);
    if (state.gamepad.buttons != expected) fuzz_support::Fail("buttons other than the word's");
    if (state.packet_number != (expected != 0 ? 2u : 1u)) fuzz_support::Fail("packet number");
  }

  // The word functions on the text itself, as a word.
  const std::string_view text = fuzz_support::Text(data, size);
  rex::input::ProbeOptionsOf(text);
  rex::input::IsBenchmarkWord(text);
  uint32_t value = 0;
  rex::input::ParseHexWord(text, &value);
  rex::input::HideObject(text, nullptr);
  return 0;
}
