// The module-definition file reader: any text read as a definition file, line by line.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "mono_exports.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz_support::Text(data, size);
  const OrdinalTable table = ParseModuleDefinition(text, "fuzz.def");
  // Every name is a token of the text: not empty, without white space or line ends.
  for (const auto& [ordinal, name] : table) {
    if (name.empty()) fuzz_support::Fail("an empty export name");
    for (char c : name) {
      if (IsBlank(c)) fuzz_support::Fail("white space in an export name");
    }
    if (text.find(name) == std::string_view::npos) fuzz_support::Fail("a name not in the text");
    IsAotDataSymbol(name);
  }
  // The whole text as one ordinal field, and the name helpers on it as a module name.
  ParseOrdinalField(text);
  ModuleDefinitionFileName(text);
  ModuleDumpFileName(text);
  return 0;
}
