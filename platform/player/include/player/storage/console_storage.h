// The console's storage: named storage units of a controller's player, kept as files below a
// storage root (the user-data root's "storage" folder): <root>/<controller>/<unit file name>.
//
// The engine offers it to scripts as asynchronous operations (the UnityEngine module's
// UnityEngine.ConsoleStorage functions): each operation does its work at once, but reports its
// end to a completion handler (a delegate taking status, a second value and a byte array) that
// is queued and delivered by PumpCompletions, which the frame loop calls once per frame before the
// frame's scripts run. A completion queued while completions are delivered waits for the next
// pump, so a handler never runs inside the operation that it was given to.
//
// Open units: open makes a unit the open one of its name (remembering its controller); write and
// read name the unit only and work on the open one; close forgets it.
//
// Unit names are stored as file names that cannot leave the controller's folder: letters, digits,
// '-', '_' and any '.' but a leading one are kept, every other byte becomes %XX (upper-case hex),
// so distinct names give distinct files and "..", "/", "\" never reach the file system. An empty
// name, or one whose file name would pass 200 bytes, is refused.
//
// A unit's file holds a header (the bytes "ZSU1", the data length as 32 bits little-endian, the
// 64-bit FNV-1a of the data, little-endian) and the data. A file shorter than the header, or
// whose length or hash does not match, holds no valid data. Writes go to a temporary file that is
// renamed over the unit, so a unit is never left half written.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rex/ppc.h"

#define STORAGE_API __attribute__((visibility("default")))

namespace storage {

// Results of the storage operations (the status a completion handler receives).
enum Status : int32_t {
  kSuccess = 0,     // done; an open found the unit holding valid data
  kAlreadyOpen = 1, // open: the unit was open already and stays open
  kNotFound = 2,    // open, read: no such unit
  kFailed = 3,      // the device refused: invalid controller or name, an I/O error
  kNotOpen = 4,     // write: the unit is not open
  kEmpty = 5,       // open, read: the unit exists (and is opened) but holds no valid data
};

inline constexpr int32_t kControllerCount = 4;
inline constexpr size_t kMaxFileNameLength = 200;

// The file name a unit name is kept under; empty when the name is refused.
STORAGE_API std::string UnitFileName(std::string_view unit_name);

// A completion waiting for the pump: the handler (a delegate's guest address), the status, the
// second value, and for reads the bytes read (no array is handed over when absent).
struct Completion {
  uint32_t handler = 0;
  int32_t status = 0;
  int32_t extra = 0;
  std::optional<std::vector<uint8_t>> data;
};

class STORAGE_API ConsoleStorage {
 public:
  // An empty root: no storage device (available() is false and every operation fails).
  explicit ConsoleStorage(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  bool available() const { return available_; }
  void set_available(bool available) { available_ = available && !root_.empty(); }

  // The file of a controller's unit; empty for an invalid controller or name.
  std::filesystem::path UnitPath(int32_t controller, std::string_view unit_name) const;

  // The operations, done at once; each returns its status.
  int32_t Open(int32_t controller, std::string_view unit_name);
  // Makes an empty unit (one that holds no data); an existing unit is left as it is.
  int32_t Create(int32_t controller, std::string_view unit_name);
  int32_t Write(std::string_view unit_name, std::span<const uint8_t> data);
  // The data of the open unit; nullopt with kNotOpen when it is not open (a read that does not
  // start), otherwise the status and, on success, the bytes.
  struct ReadResult {
    int32_t status = kFailed;
    std::vector<uint8_t> data;
  };
  std::optional<ReadResult> Read(std::string_view unit_name);
  void Close(std::string_view unit_name);
  bool IsOpen(std::string_view unit_name) const;

  // --- Completions ---

  void Queue(Completion completion);
  size_t pending() const { return queue_.size(); }
  // Delivers every completion queued before the call, in order, on the calling guest thread's
  // context; a managed exception of a handler is logged and the next completion goes on.
  void PumpCompletions(PPCContext& ctx, uint8_t* base);

 private:
  std::filesystem::path root_;
  bool available_;
  std::map<std::string, int32_t, std::less<>> open_;  // file name -> controller
  std::deque<Completion> queue_;
};

// The storage the engine's storage functions work on (null: none, every query answers "not
// available").
STORAGE_API ConsoleStorage* CurrentStorage();
STORAGE_API void SetCurrentStorage(ConsoleStorage* storage);
// The frame loop's hook: delivers the current storage's completions (nothing without one).
STORAGE_API void PumpCompletions(PPCContext& ctx, uint8_t* base);

}  // namespace storage
