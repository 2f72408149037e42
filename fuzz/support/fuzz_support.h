// What the fuzz targets share: logging that makes every line (so the readers' log calls run with
// the fuzzed texts), a scratch folder for readers that take a file, and a stop for a broken
// property (a finding, like a crash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz_support {

// Every category logs at trace. The fuzzing runs discard the targets' own output
// (-close_fd_mask), so lines cost their formatting only.
void InitLogging();

// A folder of this process's own below the system's temporary folder, made at the first call and
// removed at exit.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to the file (replacing it) and returns its path.
std::filesystem::path WriteScratchFile(const std::filesystem::path& path, const uint8_t* data,
                                       size_t size);

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What the framework reads from the runtime's flags once they are set: the overlays' key binds
// and the window size (which must not be empty).
void ReadWhatTheFlagsGive();

// Reports a broken property and aborts, so the fuzzer keeps the input as a finding.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz_support
