/*
 * Stores named units of data as files, one directory per controller under a root, and hands
 * finished operations back to managed code. A unit name is first encoded into a file name, which
 * is also the key of the table of open units. Write and Read need that entry, so Open has to come
 * first, and they take the controller from it. Contents travel behind a header whose length and
 * hash are checked on the way back in. Completions are a separate path: they wait in a queue until
 * a pump calls their handlers.
 */
#include "player/storage/console_storage.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "player/console_player.h"
#include "player/engine/engine.h"
#include "player/managed/array.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "script/frame.h"

namespace storage {

namespace {

// Not owned here: whoever sets it must clear it with SetCurrentStorage(nullptr) before the object
// dies.
ConsoleStorage* g_current = nullptr;

constexpr std::array<uint8_t, 4> kMagic = {'Z', 'S', 'U', '1'};
// 4 + 4 + 8 bytes, so the data starts at offset 16; UnitData and Write both depend on this layout.
constexpr size_t kHeaderSize = 16;  // magic, length (32 bits), FNV-1a (64 bits)

rex::LogCategoryId Log() { return player::PlayerLogCategory(); }

// A dot in first place is refused so that no unit can be called "." or "..": the name ".." becomes
// "%2E.".
bool KeptAsIs(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '-' || c == '_') return true;
  return c == '.' && !first;
}

// Empty input returns the starting value, so a unit written with no data still has a matching
// hash.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// Lowest byte first, whatever the host's order: 300 in 4 bytes becomes 2C 01 00 00.
void PutLittle(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Does no bounds check; the caller makes sure that at + bytes lies within the input.
uint64_t GetLittle(const std::vector<uint8_t>& in, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[at + static_cast<size_t>(i)];
  return value;
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!rex::filesystem::ReadFile(path, &bytes)) return std::nullopt;
  return bytes;
}

// The data of a unit file's contents; nullopt when it holds no valid data.
std::optional<std::vector<uint8_t>> UnitData(const std::vector<uint8_t>& file) {
  // Has to come first, because the magic comparison and the header reads below assume 16 bytes are
  // there.
  if (file.size() < kHeaderSize) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return std::nullopt;
  const uint64_t length = GetLittle(file, 4, 4);
  // The length must match exactly, so both a cut file and one with extra bytes fail: 300 bytes of
  // data need a file of 316.
  if (length != file.size() - kHeaderSize) return std::nullopt;
  std::vector<uint8_t> data(file.begin() + kHeaderSize, file.end());
  if (GetLittle(file, 8, 8) != Fnv1a(data)) return std::nullopt;
  return data;
}

// A unit file's data; a file that is there but is no whole unit (cut short, or written over by
// something else) reads as empty, with a warning, so that the game starts from its defaults. The
// empty file Create makes is a unit that holds no data yet, not a damaged one.
std::optional<std::vector<uint8_t>> CheckedUnitData(const std::vector<uint8_t>& file,
                                                    const std::filesystem::path& path) {
  auto data = UnitData(file);
  if (!data && !file.empty()) {
    REX_LOG_WARN(Log(), "Storage: {} is damaged and reads as empty", path.string());
  }
  return data;
}

}  // namespace

// Percent-encodes whatever KeptAsIs refuses, so "a b" becomes "a%20b". The percent sign is itself
// encoded, which keeps different unit names from giving the same text. An empty result means the
// name cannot be used, and callers test for it.
std::string UnitFileName(std::string_view unit_name) {
  if (unit_name.empty()) return {};
  std::string name;
  for (size_t i = 0; i < unit_name.size(); ++i) {
    const char c = unit_name[i];
    if (KeptAsIs(c, i == 0)) {
      name.push_back(c);
    } else {
      char hex[4];
      // The step through uint8_t keeps a negative char from widening to FFFFFFxx, which would not
      // fit the three characters and terminator of the buffer.
      std::snprintf(hex, sizeof(hex), "%%%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
      name += hex;
    }
    // The limit applies to the encoded name, where one escaped byte counts as three characters.
    if (name.size() > kMaxFileNameLength) return {};
  }
  return name;
}

// Tests the member because the parameter has already been moved from; this needs root_ to be
// declared before available_.
ConsoleStorage::ConsoleStorage(std::filesystem::path root)
    : root_(std::move(root)), available_(!root_.empty()) {}

std::filesystem::path ConsoleStorage::UnitPath(int32_t controller,
                                               std::string_view unit_name) const {
  const std::string file = UnitFileName(unit_name);
  // An empty path stands for refusal: no root, an unusable name or a controller outside 0 to
  // kControllerCount - 1.
  if (root_.empty() || file.empty() || controller < 0 || controller >= kControllerCount) return {};
  return root_ / std::to_string(controller) / file;
}

int32_t ConsoleStorage::Open(int32_t controller, std::string_view unit_name) {
  if (!available_) return kFailed;
  const std::filesystem::path path = UnitPath(controller, unit_name);
  if (path.empty()) return kFailed;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // No unit yet (a first run, or one removed): the game starts from its defaults.
    REX_LOG_WARN(Log(), "Storage: {} is missing", path.string());
    return kNotFound;
  }
  const std::string file = UnitFileName(unit_name);
  // The key leaves out the controller, so a name is open for one controller at a time; opening it
  // again redirects later reads and writes to the new one.
  if (auto it = open_.find(file); it != open_.end()) {
    it->second = controller;
    return kAlreadyOpen;
  }
  // Entered before the contents are judged, so a unit reported as kEmpty is open and can be
  // written.
  open_.emplace(file, controller);
  const auto contents = ReadFile(path);
  if (!contents) return kFailed;
  return CheckedUnitData(*contents, path) ? kSuccess : kEmpty;
}

int32_t ConsoleStorage::Create(int32_t controller, std::string_view unit_name) {
  if (!available_) return kFailed;
  const std::filesystem::path path = UnitPath(controller, unit_name);
  if (path.empty()) return kFailed;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    REX_LOG_WARN(Log(), "Storage: cannot make {}: {}", path.parent_path().string(), ec.message());
    return kFailed;
  }
  // An existing unit keeps its contents. Otherwise an empty file is made, which Open then reports
  // as kEmpty; Create itself does not open the unit.
  if (std::filesystem::is_regular_file(path, ec)) return kSuccess;
  std::ofstream out(path, std::ios::binary);
  if (!out) return kFailed;
  return kSuccess;
}

int32_t ConsoleStorage::Write(std::string_view unit_name, std::span<const uint8_t> data) {
  if (!available_) return kFailed;
  const std::string file = UnitFileName(unit_name);
  const auto it = open_.find(file);
  if (file.empty() || it == open_.end()) return kNotOpen;
  const std::filesystem::path path = UnitPath(it->second, unit_name);

  std::vector<uint8_t> contents(kMagic.begin(), kMagic.end());
  PutLittle(contents, data.size(), 4);
  PutLittle(contents, Fnv1a(data), 8);
  contents.insert(contents.end(), data.begin(), data.end());

  // The new contents go to a neighbouring file that is then renamed over the unit, so the old data
  // is not overwritten in place. The inner block closes the stream before the rename.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()),
              static_cast<std::streamsize>(contents.size()));
    if (!out) {
      REX_LOG_WARN(Log(), "Storage: cannot write {}", temporary.string());
      return kFailed;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    REX_LOG_WARN(Log(), "Storage: cannot replace {}: {}", path.string(), ec.message());
    std::filesystem::remove(temporary, ec);
    return kFailed;
  }
  return kSuccess;
}

// Returns nullopt when the unit is not open or storage is unavailable; for an open unit, problems
// with the file come back as a status without data.
std::optional<ConsoleStorage::ReadResult> ConsoleStorage::Read(std::string_view unit_name) {
  const std::string file = UnitFileName(unit_name);
  const auto it = open_.find(file);
  if (!available_ || file.empty() || it == open_.end()) return std::nullopt;
  const std::filesystem::path path = UnitPath(it->second, unit_name);
  ReadResult result;
  std::error_code ec;
  // Checked again because the file may have gone since Open.
  if (!std::filesystem::is_regular_file(path, ec)) {
    result.status = kNotFound;
    return result;
  }
  const auto contents = ReadFile(path);
  if (!contents) {
    result.status = kFailed;
    return result;
  }
  auto data = CheckedUnitData(*contents, path);
  if (!data) {
    result.status = kEmpty;
    return result;
  }
  result.status = kSuccess;
  result.data = std::move(*data);
  return result;
}

// Only forgets the entry; the file stays, and closing a unit that is not open does nothing.
void ConsoleStorage::Close(std::string_view unit_name) {
  const std::string file = UnitFileName(unit_name);
  if (auto it = open_.find(file); it != open_.end()) open_.erase(it);
}

bool ConsoleStorage::IsOpen(std::string_view unit_name) const {
  const std::string file = UnitFileName(unit_name);
  return !file.empty() && open_.count(file) != 0;
}

void ConsoleStorage::Queue(Completion completion) { queue_.push_back(std::move(completion)); }

void ConsoleStorage::PumpCompletions(PPCContext& ctx, uint8_t* base) {
  // Only what was queued before this pump: handlers start further operations, whose
  // completions wait for the next one.
  std::deque<Completion> due;
  due.swap(queue_);
  for (Completion& c : due) {
    // A completion without a handler is dropped.
    if (!c.handler) continue;
    try {
      script::Frame frame(ctx, base, engine::kEngineCallerAddress, engine::kEngineCodeBase);
      uint32_t data = 0;
      // Without data the handler receives 0 as the array address, whereas data of zero length
      // still gets an array.
      if (c.data) {
        const auto array = managed::NewArray<uint8_t>(static_cast<int32_t>(c.data->size()));
        for (size_t i = 0; i < c.data->size(); ++i) {
          array->set(static_cast<uint32_t>(i), (*c.data)[i]);
        }
        data = array.address;
      }
      managed::InvokeDelegate(frame, managed::DelegateRef(c.handler), c.status, c.extra, data);
    } catch (const managed::ManagedException& e) {
      REX_LOG_ERROR(Log(), "{} in a storage completion handler", e.class_name());
    }
  }
}

ConsoleStorage* CurrentStorage() { return g_current; }
void SetCurrentStorage(ConsoleStorage* storage) { g_current = storage; }

// Does nothing while no storage is set, so it can be called at any time.
void PumpCompletions(PPCContext& ctx, uint8_t* base) {
  if (g_current) g_current->PumpCompletions(ctx, base);
}

}  // namespace storage
