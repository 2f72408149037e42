// Guest memory: one 4 GiB (+ 0x1000) reservation, divided into heaps with their own page sizes.
// Pages are committed on allocation and stay inaccessible otherwise, so reads of unallocated guest
// memory really fault.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "rex/be.h"

namespace rex::memory {

constexpr uint64_t kGuestSpaceSize = 0x100000000ull;
constexpr uint64_t kReservationSize = kGuestSpaceSize + 0x1000;
constexpr uint32_t kHighRangeStart = 0xE0000000u;

// Host address of a guest address: base + address, plus 0x1000 from 0xE0000000 on.
inline uint8_t* TranslateVirtual(uint8_t* base, uint32_t address) {
  return base + address + (address >= kHighRangeStart ? 0x1000u : 0u);
}

class Memory;

// Host pointer of guest address 0 of the guest memory in use (the last one initialised), or null.
uint8_t* GuestBase();

class Heap {
 public:
  Heap(uint8_t* membase, uint32_t base, uint64_t size, uint32_t page_size);

  uint32_t base() const { return base_; }
  uint64_t size() const { return size_; }
  uint32_t page_size() const { return page_size_; }
  bool Contains(uint32_t address) const { return address >= base_ && address - base_ < size_; }

  // Allocates and commits a zero-filled block anywhere in the heap; returns its guest address or 0.
  uint32_t Alloc(uint32_t size, uint32_t alignment = 0);
  // Commits the pages covering [address, address + size) (rounded out to whole pages). Pages already
  // committed stay as they are. Fails when the range leaves the heap.
  bool AllocFixed(uint32_t address, uint32_t size);
  // Decommits the block that starts at address (as returned by Alloc or AllocFixed).
  bool Release(uint32_t address);
  bool IsCommitted(uint32_t address) const;

 private:
  bool CommitPages(uint64_t first_page, uint64_t page_count);
  uint8_t* membase_;
  uint32_t base_;
  uint64_t size_;
  uint32_t page_size_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> committed_;             // one entry per page
  std::map<uint32_t, uint32_t> allocations_;   // start -> size in bytes (whole pages)
};

class Memory {
 public:
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Reserves the guest space and sets up the heaps; false when the reservation fails.
  bool Initialize();

  uint8_t* virtual_membase() const { return membase_; }
  template <typename T = uint8_t>
  T* TranslateVirtual(uint32_t address) const {
    return reinterpret_cast<T*>(memory::TranslateVirtual(membase_, address));
  }
  // Guest address of a host pointer inside the reservation.
  uint32_t HostToGuestVirtual(const void* host) const;

  // The heap holding an address, or null for addresses outside every heap.
  Heap* LookupHeap(uint32_t address) const;

  // Convenience allocation in the general-purpose heap (64 KiB pages at 0x40000000).
  uint32_t SystemHeapAlloc(uint32_t size, uint32_t alignment = 0x20);
  void SystemHeapFree(uint32_t address);

 private:
  uint8_t* membase_ = nullptr;
  std::vector<std::unique_ptr<Heap>> heaps_;
};

}  // namespace rex::memory
