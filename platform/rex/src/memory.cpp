/*
 * Reserves one host address range for the whole guest space and hands out pages of it through
 * heaps, each with its own base, page size and lock. Memory::Initialize reserves without granting
 * access and creates the heaps; a page becomes usable when a heap commits it, which makes it
 * writable and zeroes it, and Release takes access away again. A host address is membase_ plus the
 * guest address, with an extra 4 KiB from kHighRangeStart up.
 */
#include "rex/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace rex::memory {

namespace {
std::atomic<uint8_t*> g_guest_base{nullptr};

uint64_t HostOffset(uint32_t address) {
  return uint64_t{address} + (address >= kHighRangeStart ? 0x1000u : 0u);
}
}  // namespace

Heap::Heap(uint8_t* membase, uint32_t base, uint64_t size, uint32_t page_size)
    : membase_(membase), base_(base), size_(size), page_size_(page_size),
      committed_(static_cast<size_t>(size / page_size), 0) {}

bool Heap::CommitPages(uint64_t first_page, uint64_t page_count) {
  for (uint64_t p = first_page; p < first_page + page_count; ++p) {
    // Runs with mutex_ held. Pages already committed keep their contents, so a fixed allocation
    // over them does not wipe them.
    if (committed_[p]) continue;
    uint32_t address = static_cast<uint32_t>(base_ + p * page_size_);
    uint8_t* host = membase_ + HostOffset(address);
    if (mprotect(host, page_size_, PROT_READ | PROT_WRITE) != 0) return false;
    std::memset(host, 0, page_size_);
    committed_[p] = 1;
  }
  return true;
}

uint32_t Heap::Alloc(uint32_t size, uint32_t alignment) {
  if (size == 0) return 0;
  std::lock_guard lock(mutex_);
  uint64_t pages = (uint64_t{size} + page_size_ - 1) / page_size_;
  uint64_t align_pages = alignment > page_size_ ? (alignment + page_size_ - 1) / page_size_ : 1;
  // The first page of the lowest heap stays unallocated so that guest address 0 is never valid.
  uint64_t start = base_ == 0 ? std::max<uint64_t>(1, 0x10000 / page_size_) : 0;
  uint64_t total = committed_.size();
  for (uint64_t p = (start + align_pages - 1) / align_pages * align_pages; p + pages <= total;) {
    uint64_t q = p;
    while (q < p + pages && !committed_[q]) ++q;
    if (q == p + pages) {
      if (!CommitPages(p, pages)) return 0;
      uint32_t address = static_cast<uint32_t>(base_ + p * page_size_);
      allocations_[address] = static_cast<uint32_t>(pages * page_size_);
      return address;
    }
    // Jumps past the committed page q to the next aligned start: with an alignment of 4 pages and
    // q = 5, (6 + 3) / 4 * 4 = 8.
    p = (q + 1 + align_pages - 1) / align_pages * align_pages;
  }
  return 0;
}

bool Heap::AllocFixed(uint32_t address, uint32_t size) {
  if (size == 0 || !Contains(address)) return false;
  uint64_t end = uint64_t{address} + size;
  if (end > uint64_t{base_} + size_) return false;
  std::lock_guard lock(mutex_);
  // The range grows outward to whole pages: 0x1000 bytes at 0x80001800 with 4 KiB pages run from
  // page 1 up to but not including page 3, so 0x2000 bytes are recorded under 0x80001000.
  uint64_t first = (address - base_) / page_size_;
  uint64_t last = (end - base_ + page_size_ - 1) / page_size_;
  if (!CommitPages(first, last - first)) return false;
  uint32_t start = static_cast<uint32_t>(base_ + first * page_size_);
  auto& recorded = allocations_[start];
  // A repeat at the same start page keeps the larger size, so Release covers both.
  recorded = std::max<uint32_t>(recorded, static_cast<uint32_t>((last - first) * page_size_));
  return true;
}

bool Heap::Release(uint32_t address) {
  std::lock_guard lock(mutex_);
  // Only the recorded start of an allocation is accepted; other addresses return false.
  auto it = allocations_.find(address);
  if (it == allocations_.end()) return false;
  uint64_t first = (address - base_) / page_size_;
  uint64_t count = it->second / page_size_;
  for (uint64_t p = first; p < first + count; ++p) {
    if (!committed_[p]) continue;
    uint8_t* host = membase_ + HostOffset(static_cast<uint32_t>(base_ + p * page_size_));
    // The contents are dropped, and access faults until the page is committed again.
    madvise(host, page_size_, MADV_DONTNEED);
    mprotect(host, page_size_, PROT_NONE);
    committed_[p] = 0;
  }
  allocations_.erase(it);
  return true;
}

bool Heap::IsCommitted(uint32_t address) const {
  if (!Contains(address)) return false;
  std::lock_guard lock(mutex_);
  return committed_[(address - base_) / page_size_] != 0;
}

Memory::Memory() = default;

uint8_t* GuestBase() { return g_guest_base.load(std::memory_order_acquire); }

Memory::~Memory() {
  uint8_t* mine = membase_;
  // Withdraws the global base only if it is still this instance's.
  g_guest_base.compare_exchange_strong(mine, nullptr);
  heaps_.clear();
  if (membase_) munmap(membase_, kReservationSize);
}

bool Memory::Initialize() {
  if (membase_) return true;
  void* p = mmap(nullptr, kReservationSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) return false;
  membase_ = static_cast<uint8_t*>(p);
  g_guest_base.store(membase_, std::memory_order_release);
  struct Layout {
    uint32_t base;
    uint64_t size;
    uint32_t page_size;
  };
  // The console's address map: general virtual ranges, the image range (4 KiB pages, where
  // executables, module images and function tables live), physical ranges.
  static constexpr Layout kHeaps[] = {
      {0x00000000, 0x40000000, 0x1000},   {0x40000000, 0x40000000, 0x10000},
      {0x80000000, 0x10000000, 0x1000},   {0x90000000, 0x10000000, 0x1000},
      {0xA0000000, 0x20000000, 0x10000},  {0xC0000000, 0x20000000, 0x1000000},
      {0xE0000000, 0x20000000, 0x1000},
  };
  // The ranges meet end to end from 0 to 4 GiB, so once this has run LookupHeap has a heap for
  // each guest address.
  for (const auto& h : kHeaps) heaps_.push_back(std::make_unique<Heap>(membase_, h.base, h.size, h.page_size));
  return true;
}

uint32_t Memory::HostToGuestVirtual(const void* host) const {
  // Undoes HostOffset. host must point into the reservation; no guest address maps into the 4 KiB
  // gap at kHighRangeStart.
  auto offset = static_cast<uint64_t>(static_cast<const uint8_t*>(host) - membase_);
  if (offset >= uint64_t{kHighRangeStart} + 0x1000) return static_cast<uint32_t>(offset - 0x1000);
  return static_cast<uint32_t>(offset);
}

Heap* Memory::LookupHeap(uint32_t address) const {
  for (const auto& heap : heaps_) {
    if (heap->Contains(address)) return heap.get();
  }
  return nullptr;
}

uint32_t Memory::SystemHeapAlloc(uint32_t size, uint32_t alignment) {
  // This heap has 64 KiB pages, so even a 32-byte request takes a whole 64 KiB.
  Heap* heap = LookupHeap(0x40000000);
  return heap ? heap->Alloc(size, alignment) : 0;
}

void Memory::SystemHeapFree(uint32_t address) {
  if (Heap* heap = LookupHeap(address)) heap->Release(address);
}

}  // namespace rex::memory
