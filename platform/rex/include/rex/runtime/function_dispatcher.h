// Dispatch of guest addresses to host functions through per-image lookup tables in guest memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "rex/ppc.h"

namespace rex::memory {
class Memory;
}

namespace rex::runtime {

class FunctionDispatcher {
 public:
  explicit FunctionDispatcher(memory::Memory* memory);
  ~FunctionDispatcher();
  FunctionDispatcher(const FunctionDispatcher&) = delete;
  FunctionDispatcher& operator=(const FunctionDispatcher&) = delete;

  // Places an image's lookup table in guest memory, one 8-byte host pointer per 4-byte instruction
  // slot of the code range (code size x 2 bytes), right behind the given image range, commits it
  // and makes the code range resolvable. With flag set the table is cleared first. Initialising a
  // code range again (same base and size) moves it to the new table. Returns false when the table
  // cannot be placed.
  // The exported entry has a fixed prologue (see function_dispatcher_entry.S); the body is
  // InitializeFunctionTableImpl.
  bool InitializeFunctionTable(uint32_t code_base, uint32_t code_size, uint32_t image_base,
                               uint32_t image_size, bool flag);

  // Binds a guest address inside an initialised code range to a host function.
  bool SetFunction(uint32_t guest_address, PPCFunc* host);
  // Binds every entry of a function table (ended by an all-zero entry). Returns the count bound.
  size_t SetFunctions(const PPCFuncMapping* table);
  // Host function at a guest address, or null: the table slot of the first code range (in the
  // order they were initialised) that holds the address, when the address is a whole number of
  // instructions into it. Constant time (see Directory).
  PPCFunc* GetFunction(uint32_t guest_address) const;

  struct TableInfo {
    uint32_t code_base;
    uint32_t code_size;
    uint32_t table_address;  // guest address of the lookup table
  };
  // The code ranges in the order they were first initialised.
  std::vector<TableInfo> tables() const;

  bool InitializeFunctionTableImpl(uint32_t code_base, uint32_t code_size, uint32_t image_base,
                                   uint32_t image_size, bool flag);

  // The lookup structure: one word per 64 KiB page of the guest space, so an address finds its
  // table with one load of its page's word. A word is
  //   0                      no code range touches the page;
  //   a host pointer (even)  the page lies wholly inside one code range, whose base is
  //                          instruction-aligned and whose table is 8-byte aligned: the address
  //                          of the slot of the page's first byte;
  //   a Range pointer | 1    any other page: the code range that answers for the page, or, for a
  //                          page in which several ranges answer, a map of the page's bytes to
  //                          their ranges.
  // Words and ranges are published with release stores and never change or go away while the
  // dispatcher lives (a re-initialised range gets a new Range), so lookups take no lock.
  struct Range;
  static constexpr uint32_t kPageShift = 16;
  static constexpr size_t kPageCount = size_t{1} << (32 - kPageShift);
  struct Directory {
    std::atomic<uintptr_t> words[kPageCount] = {};
  };

 private:
  friend void SetActiveDispatcher(FunctionDispatcher* dispatcher);

  void RebuildPage(uint32_t page);  // under mutex_

  static constexpr size_t kMaxTables = 64;
  memory::Memory* memory_;
  mutable std::mutex mutex_;  // serialises table initialisation
  std::unique_ptr<Directory> directory_;
  std::vector<const Range*> ranges_;                  // current ranges, in initialisation order
  std::vector<std::unique_ptr<Range>> owned_ranges_;  // every range made, current or replaced
  std::vector<std::unique_ptr<const Range*[]>> byte_maps_;
};

namespace detail {
// The active dispatcher's directory; an empty one while none is active, so that a lookup never
// needs to test for its absence.
extern std::atomic<const FunctionDispatcher::Directory*> g_active_directory;
// The lookup of an address whose page's word names a range record (Directory).
PPCFunc* LookupInRange(uint32_t guest_address, uintptr_t word);

// The host function bound at an instruction-aligned guest address of a page whose word is a
// slot address (a page wholly inside one aligned range): its slots are read atomically.
[[gnu::always_inline]] inline PPCFunc* LookupInPage(uintptr_t word, uint32_t guest_address) {
  const uintptr_t offset = guest_address & ((uint32_t{1} << FunctionDispatcher::kPageShift) - 1);
  return reinterpret_cast<PPCFunc*>(
      __atomic_load_n(reinterpret_cast<const uint64_t*>(word + offset * 2), __ATOMIC_RELAXED));
}

// The word of a guest address's page in a directory.
[[gnu::always_inline]] inline uintptr_t PageWord(const FunctionDispatcher::Directory& directory,
                                                 uint32_t guest_address) {
  return directory.words[guest_address >> FunctionDispatcher::kPageShift].load(
      std::memory_order_acquire);
}

// The host function bound at a guest address in a directory, or null.
[[gnu::always_inline]] inline PPCFunc* Lookup(const FunctionDispatcher::Directory& directory,
                                              uint32_t guest_address) {
  const uintptr_t word = PageWord(directory, guest_address);
  // A slot address is 8-byte aligned, a range word has its low bit set: one test of the low two
  // bits of both keeps range words and misaligned addresses off the usual road.
  if (((word | guest_address) & 3) == 0 && word != 0) [[likely]] {
    return LookupInPage(word, guest_address);
  }
  if (word & 1) return LookupInRange(guest_address, word);
  return nullptr;
}

// The usual road of Lookup alone: the host function at an address on a page wholly inside one
// aligned range, or null for every other address (one that Lookup may still resolve, through
// its range record). For callers that take every other address on a road of their own.
[[gnu::always_inline]] inline PPCFunc* LookupUsual(const FunctionDispatcher::Directory& directory,
                                                   uint32_t guest_address) {
  const uintptr_t word = PageWord(directory, guest_address);
  if (((word | guest_address) & 3) != 0 || word == 0) return nullptr;
  return LookupInPage(word, guest_address);
}
}  // namespace detail

// The host function bound at a guest address in the current runtime's tables, or null when nothing
// is registered there. Inline: every guest call passes here, and an address on a page that lies
// inside one table costs three loads (the directory, the page's word, the slot).
inline PPCFunc* ResolveIndirectFunction(uint32_t guest_address) {
  return detail::Lookup(*detail::g_active_directory.load(std::memory_order_acquire),
                        guest_address);
}

// The dispatcher ResolveIndirectFunction consults (set by the runtime while it exists).
void SetActiveDispatcher(FunctionDispatcher* dispatcher);
FunctionDispatcher* active_dispatcher();

}  // namespace rex::runtime
