// The command line: any bytes as the program's arguments (split at zero bytes, the first one the
// program's name) parsed into the runtime's flags, and the window size and key binds the flags then
// give. Every flag is back at its default before each input.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rex/cvar.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rex::cvar::ResetAllFlags();
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const rex::cvar::CommandLineResult result =
      rex::cvar::Init(static_cast<int>(argv.size()), argv.data());
  if (result.positional.size() + result.unknown_flags.size() > arguments.size()) {
    fuzz_support::Fail("more arguments out than in");
  }
  for (rex::cvar::FlagBase* flag : rex::cvar::AllFlags()) {
    // A flag's value text reads back as the same value.
    const std::string text = flag->ValueText();
    if (!flag->SetFromText(text, flag->source())) fuzz_support::Fail("a value text not read back");
    if (flag->ValueText() != text) fuzz_support::Fail("a value text read back otherwise");
  }
  fuzz_support::ReadWhatTheFlagsGive();
  return 0;
}
