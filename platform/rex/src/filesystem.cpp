#include "rex/filesystem.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace rex::filesystem {

namespace {
std::mutex g_override_mutex;
std::filesystem::path g_override;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::filesystem::path GetExecutableFolder() {
  {
    std::lock_guard lock(g_override_mutex);
    if (!g_override.empty()) return g_override;
  }
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

void SetExecutableFolderOverride(const std::filesystem::path& folder) {
  std::lock_guard lock(g_override_mutex);
  g_override = folder;
}

std::optional<std::filesystem::path> ResolveCaseInsensitive(const std::filesystem::path& root,
                                                            std::string_view relative) {
  std::string rel(relative);
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path current = root;
  size_t pos = 0;
  while (pos <= rel.size()) {
    size_t next = rel.find('/', pos);
    if (next == std::string::npos) next = rel.size();
    std::string part = rel.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;  // paths stay below the root
    std::error_code ec;
    if (std::filesystem::exists(current / part, ec)) {
      current /= part;
      continue;
    }
    bool found = false;
    std::string wanted = Lower(part);
    for (const auto& entry : std::filesystem::directory_iterator(current, ec)) {
      if (Lower(entry.path().filename().string()) == wanted) {
        current = entry.path();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return current;
}

std::filesystem::path GetUserFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return std::filesystem::current_path();
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* out) {
  // A folder opens as a stream on Linux, and its reported size is meaningless: only regular
  // files are read. The file is read to its end in chunks rather than sized up front, so a file
  // that changes size (or reports none) reads as it is.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  constexpr size_t kChunk = 64 * 1024;
  std::vector<uint8_t> bytes;
  while (in) {
    const size_t done = bytes.size();
    bytes.resize(done + kChunk);
    in.read(reinterpret_cast<char*>(bytes.data() + done), kChunk);
    bytes.resize(done + static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return false;  // a read error (the stream's own exception becomes badbit)
  *out = std::move(bytes);
  return true;
}

}  // namespace rex::filesystem
