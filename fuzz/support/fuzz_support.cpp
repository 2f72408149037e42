/*
 * Gives fuzz targets their shared set-up and one way to stop on a finding. Input bytes reach file
 * readers through a per-process folder, and values taken from flags are parsed and checked. A
 * broken property ends in Fail, which never returns.
 */
#include "fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "rex/cvar.h"
#include "rex/logging.h"
#include "rex/rex_app.h"
#include "rex/ui/ui_event.h"

namespace fuzz_support {

void InitLogging() {
  rex::LogConfig config;
  config.level = "trace";
  rex::InitLogging(config);
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    // The process id keeps fuzzers running side by side apart: process 4242 gets
    // zandrel-fuzz-4242.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zandrel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return path;
  }();
  return folder;
}

std::filesystem::path WriteScratchFile(const std::filesystem::path& path, const uint8_t* data,
                                       size_t size) {
  // Truncation keeps the tail of a longer earlier input out of a shorter one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void ReadWhatTheFlagsGive() {
  for (const auto* bind : {&rex::cvars::bind_debug_overlay, &rex::cvars::bind_console,
                           &rex::cvars::bind_settings, &rex::cvars::bind_achievements}) {
    rex::ui::ParseKeyName(bind->get());
  }
  // Starting from zero, an output the call leaves unwritten fails the check too.
  uint32_t width = 0, height = 0;
  rex::WindowSizeFromFlags(&width, &height);
  if (width == 0 || height == 0) Fail("an empty window size");
}

void Fail(std::string_view what) {
  // The summary goes where the sanitizers report, which the fuzzer keeps open.
  const std::string summary = "fuzz property broken: " + std::string(what);
  // The std::string copy supplies the terminator a string_view may lack.
  __sanitizer_report_error_summary(summary.c_str());
  std::abort();
}

}  // namespace fuzz_support
