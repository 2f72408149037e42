// xex_writer <description.toml> <out.xex>: builds a stand-in console image from its description.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "xex_writer.h"

// The whole image is built and serialised in memory before the disk is touched, so a bad
// description leaves an existing output alone. Returns 2 for wrong usage, 1 for a failure, 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description.toml> <out.xex>\n",
                 argc > 0 ? argv[0] : "xex_writer");
    return 2;
  }
  const std::filesystem::path description_path = argv[1];
  const std::filesystem::path out_path = argv[2];
  try {
    const auto description = rex::xex_writer::LoadDescription(description_path);
    const auto bytes = rex::xex_writer::SerializeImage(rex::xex_writer::BuildImage(description));

    // Written beside the target and renamed over it, so a failed run never leaves half a file.
    if (out_path.has_parent_path()) std::filesystem::create_directories(out_path.parent_path());
    // Appends to the full name, so "a.xex" becomes "a.xex.tmp" in the same folder.
    std::filesystem::path temp_path = out_path;
    temp_path += ".tmp";
    {
      std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      // Closing flushes the buffer, so the test below also catches a write that fails only then.
      out.close();
      if (!out) {
        // The error_code overload does not throw, so a failed removal cannot replace the message
        // below.
        std::error_code ignored;
        std::filesystem::remove(temp_path, ignored);
        std::fprintf(stderr, "xex_writer: cannot write '%s'\n", temp_path.string().c_str());
        return 1;
      }
    }
    std::filesystem::rename(temp_path, out_path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xex_writer: %s\n", e.what());
    return 1;
  }
  return 0;
}
