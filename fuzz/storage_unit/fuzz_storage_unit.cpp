// The storage unit file: any bytes as a unit's file, opened and read through the console storage,
// and any text as a unit's name. A unit's file stays inside its controller's folder, and what a read
// hands out is exactly what a write of it puts in the file.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "player/storage/console_storage.h"
#include "rex/filesystem.h"

namespace {

std::filesystem::path g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::InitLogging();
  g_root = fuzz_support::ScratchFolder() / "storage";
  std::filesystem::create_directories(g_root / "0");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file.
  storage::ConsoleStorage store(g_root);
  fuzz_support::WriteScratchFile(g_root / "0" / "unit", data, size);
  const int32_t opened = store.Open(0, "unit");
  if (opened != storage::kSuccess && opened != storage::kEmpty) fuzz_support::Fail("open");
  const auto read = store.Read("unit");
  if (!read) fuzz_support::Fail("an open unit that does not read");
  if ((read->status == storage::kSuccess) != (opened == storage::kSuccess)) {
    fuzz_support::Fail("open and read disagree");
  }
  if (read->status == storage::kSuccess) {
    // Valid data: written back, the file holds the same bytes again.
    if (store.Write("unit", read->data) != storage::kSuccess) fuzz_support::Fail("write");
    std::vector<uint8_t> file;
    if (!rex::filesystem::ReadFile(g_root / "0" / "unit", &file) ||
        file != std::vector<uint8_t>(data, data + size)) {
      fuzz_support::Fail("a written unit file differs from the one read");
    }
  }
  store.Close("unit");

  // The same bytes as a unit's name.
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path path = store.UnitPath(1, name);
  if (!path.empty()) {
    if (path.parent_path() != g_root / "1") fuzz_support::Fail("a unit outside its folder");
    const std::string file = path.filename().string();
    if (file.empty() || file == "." || file == ".." || file.front() == '.') {
      fuzz_support::Fail("a unit file name that is no plain name");
    }
    if (storage::UnitFileName(name) != file) fuzz_support::Fail("two names for one unit");
  }
  return 0;
}
