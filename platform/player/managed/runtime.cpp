// The managed runtime's start and end, and its guest heap.
#include "player/managed/runtime.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "internal.h"
#include "rex/memory.h"

namespace managed {

namespace {

constexpr uint32_t kChunkSize = 0x100000;     // 1 MiB taken from guest memory at a time
constexpr uint32_t kLargeBlock = 0x40000;     // blocks from 256 KiB get pages of their own
constexpr uint32_t kSmallLimit = 1024;        // sizes up to here have exact free lists
constexpr uint32_t kSystemHeapBase = 0x40000000;

// One mutex guards all of this. The range from cursor to end is the unused part of the current
// chunk. small_free is indexed by rounded size / 8, and large_free maps an exact rounded size to
// its freed blocks. Blocks are neither split nor merged, so one is reused only for the same
// rounded size.
struct HeapState {
  std::mutex mutex;
  rex::memory::Memory* memory = nullptr;
  uint32_t cursor = 0;
  uint32_t end = 0;
  std::array<std::vector<uint32_t>, kSmallLimit / 8 + 1> small_free;
  std::map<uint32_t, std::vector<uint32_t>> large_free;
  HeapStats stats;
};

HeapState& heap() {
  static HeapState* state = new HeapState();  // lives for the process
  return *state;
}

bool g_initialized = false;
Builtins g_builtins{};

// Rounds up to a multiple of 8 and gives at least 8: 0 becomes 8, 20 becomes 24. The addition
// would wrap close to the 32-bit limit, so Allocate turns such sizes away first.
uint32_t RoundSize(uint32_t size) { return std::max<uint32_t>(8, (size + 7) & ~7u); }

uint32_t TakePages(HeapState& h, uint32_t size) {
  rex::memory::Heap* guest = h.memory ? h.memory->LookupHeap(kSystemHeapBase) : nullptr;
  if (!guest) throw std::bad_alloc();
  uint32_t address = guest->Alloc(size, guest->page_size());
  if (!address) throw std::bad_alloc();
  h.stats.bytes_reserved += (uint64_t{size} + guest->page_size() - 1) / guest->page_size() *
                            guest->page_size();
  return address;
}

}  // namespace

uint32_t Allocate(uint32_t size) {
  HeapState& h = heap();
  std::lock_guard lock(h.mutex);
  if (size > 0xFFFFFFF0u) throw std::bad_alloc();
  uint32_t rounded = RoundSize(size);
  uint32_t address = 0;
  if (rounded <= kSmallLimit) {
    auto& list = h.small_free[rounded / 8];
    if (!list.empty()) {
      address = list.back();
      list.pop_back();
    }
  } else if (auto it = h.large_free.find(rounded); it != h.large_free.end() && !it->second.empty()) {
    address = it->second.back();
    it->second.pop_back();
  }
  if (!address) {
    if (rounded >= kLargeBlock) {
      address = TakePages(h, rounded);
    } else {
      // Both ends start at 0, so the first small request takes a chunk through this same test.
      if (h.end - h.cursor < rounded) {
        h.cursor = TakePages(h, kChunkSize);
        h.end = h.cursor + kChunkSize;
      }
      address = h.cursor;
      h.cursor += rounded;
    }
  }
  // Freed blocks were cleared when they were given back; new ones come zero-filled from the
  // guest heap's committed pages.
  h.stats.bytes_allocated += rounded;
  return address;
}

// The size must round to the same value as at allocation; otherwise the block lands on another
// size's list and is later handed out for the wrong size. Clearing it here keeps the rule that
// Allocate returns zeroed memory, which AllocString needs for its terminator.
void Free(uint32_t address, uint32_t size) {
  if (!address) return;
  HeapState& h = heap();
  std::lock_guard lock(h.mutex);
  uint32_t rounded = RoundSize(size);
  std::memset(script::Host(address), 0, rounded);
  if (rounded <= kSmallLimit) {
    h.small_free[rounded / 8].push_back(address);
  } else {
    h.large_free[rounded].push_back(address);
  }
  // The clamp keeps the unsigned counter from wrapping below zero.
  h.stats.bytes_allocated -= std::min<uint64_t>(h.stats.bytes_allocated, rounded);
  ++h.stats.blocks_freed;
}

HeapStats GetHeapStats() {
  HeapState& h = heap();
  std::lock_guard lock(h.mutex);
  return h.stats;
}

void Initialize(rex::memory::Memory* memory) {
  if (g_initialized && heap().memory == memory) return;
  if (g_initialized) Shutdown();
  {
    // The lock ends with this block because InitStrings allocates, and Allocate takes the same
    // non-recursive mutex.
    HeapState& h = heap();
    std::lock_guard lock(h.mutex);
    h.memory = memory;
  }
  g_initialized = true;
  // Built-in classes come before strings: AllocString writes builtins().string into the empty
  // string's header.
  internal::RegisterBuiltins();
  internal::InitStrings();
}

void Shutdown() {
  // The string reset takes its own mutex and runs before the heap lock is held. InitStrings takes
  // the string mutex first and the heap mutex second, so nesting them the other way round here
  // could deadlock.
  internal::ResetStrings();
  internal::ResetClasses();
  internal::ResetRandom();
  HeapState& h = heap();
  std::lock_guard lock(h.mutex);
  h.memory = nullptr;
  h.cursor = h.end = 0;
  for (auto& list : h.small_free) list.clear();
  h.large_free.clear();
  h.stats = {};
  g_builtins = {};
  g_initialized = false;
}

bool IsInitialized() { return g_initialized; }

const Builtins& builtins() { return g_builtins; }

namespace internal {
Builtins& MutableBuiltins() { return g_builtins; }
}  // namespace internal

}  // namespace managed
