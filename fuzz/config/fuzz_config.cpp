// The configuration file beside the executable: any bytes as the .toml file, applied to the
// runtime's flags, with the per-category log levels of its [log] table and the window size the
// flags then give. Every flag is back at its default before each input.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "rex/cvar.h"
#include "rex/logging.h"

namespace {

std::filesystem::path g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_file = fuzz_support::ScratchFolder() / "ZandrelRecomp.toml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rex::cvar::ResetAllFlags();
  fuzz_support::WriteScratchFile(g_file, data, size);
  std::map<std::string, std::string> levels = rex::cvar::LoadConfigFile(g_file);

  // What the framework reads from the flags next: the log levels, then the key binds and the
  // window size.
  rex::LogConfig log_config;
  log_config.level = rex::cvars::log_level.get();
  log_config.verbose = rex::cvars::log_verbose.get();
  log_config.category_levels = std::move(levels);
  rex::InitLogging(log_config);
  fuzz_support::InitLogging();
  fuzz_support::ReadWhatTheFlagsGive();
  return 0;
}
