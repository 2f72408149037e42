/*
 * Checks the guest address space: how 32-bit guest addresses become host pointers, and how the
 * heaps behind them hand out and take back pages. The first test is pure pointer arithmetic; the
 * others initialize a Memory of their own. Commitment is seen from two sides, by asking the heap
 * and by reading the host pages with ReadOwnMemory.
 */
#include <gtest/gtest.h>

#include "rex/memory.h"
#include "rex/os.h"

namespace {

TEST(GuestMemory, TranslatesWithTheHighRangeOffset) {
  // The base is not dereferenced, so an invented one will do. From 0xE0000000 up, the host address
  // lies 0x1000 further on; 0xDFFFFFFF still maps straight.
  uint8_t* base = reinterpret_cast<uint8_t*>(0x100000000ull);
  EXPECT_EQ(rex::memory::TranslateVirtual(base, 0x82000000), base + 0x82000000);
  EXPECT_EQ(rex::memory::TranslateVirtual(base, 0xDFFFFFFF), base + 0xDFFFFFFF);
  EXPECT_EQ(rex::memory::TranslateVirtual(base, 0xE0000000), base + 0xE0001000);
}

TEST(GuestMemory, HeapsHaveTheirPageSizes) {
  rex::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  struct Case {
    uint32_t address;
    uint32_t page_size;
  } cases[] = {{0x00010000, 0x1000},   {0x40000000, 0x10000}, {0x82000000, 0x1000},
               {0x8A000000, 0x1000},   {0x9FFFFFFF, 0x1000},  {0xA0000000, 0x10000},
               {0xC0000000, 0x1000000}, {0xE0000000, 0x1000}, {0xFFFFFFFF, 0x1000}};
  for (const auto& c : cases) {
    auto* heap = memory.LookupHeap(c.address);
    ASSERT_NE(heap, nullptr) << std::hex << c.address;
    EXPECT_EQ(heap->page_size(), c.page_size) << std::hex << c.address;
  }
}

TEST(GuestMemory, PagesAreCommittedOnlyWhenAllocated) {
  rex::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  auto* heap = memory.LookupHeap(0x82000000);
  uint8_t probe = 0;
  EXPECT_EQ(rex::os::ReadOwnMemory(memory.TranslateVirtual(0x82000000), &probe, 1), 0u);
  // The bytes 0x82000010 to 0x8200100F touch two 4 KiB pages, so the 0x3000-byte read below stops
  // after 0x2000.
  ASSERT_TRUE(heap->AllocFixed(0x82000010, 0x1000));  // rounds out to two pages
  EXPECT_TRUE(heap->IsCommitted(0x82000000));
  EXPECT_TRUE(heap->IsCommitted(0x82001FFF));
  EXPECT_FALSE(heap->IsCommitted(0x82002000));
  uint8_t bytes[0x3000];
  EXPECT_EQ(rex::os::ReadOwnMemory(memory.TranslateVirtual(0x82000000), bytes, sizeof(bytes)),
            0x2000u);
  *memory.TranslateVirtual<rex::be<uint32_t>>(0x82000100) = 0x11223344u;
  // The be wrapper stores the high byte first, whatever the host's byte order.
  EXPECT_EQ(memory.TranslateVirtual(0x82000100)[0], 0x11);
  ASSERT_TRUE(heap->Release(0x82000000));
  EXPECT_FALSE(heap->IsCommitted(0x82000000));
  EXPECT_EQ(rex::os::ReadOwnMemory(memory.TranslateVirtual(0x82000000), &probe, 1), 0u);
}

TEST(GuestMemory, AllocationsAreZeroedAlignedAndDisjoint) {
  rex::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  uint32_t a = memory.SystemHeapAlloc(100);
  uint32_t b = memory.SystemHeapAlloc(0x20000, 0x40000);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(b % 0x40000, 0u);
  // The blocks may lie in either order; a is counted as 0x10000 bytes although 100 were asked for.
  EXPECT_TRUE(b >= a + 0x10000 || a >= b + 0x20000);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(memory.TranslateVirtual(a)[i], 0);
  memory.SystemHeapFree(a);
  EXPECT_EQ(memory.SystemHeapAlloc(100), a);  // the freed block is reused
  EXPECT_EQ(memory.LookupHeap(0x00000000)->Alloc(16) >= 0x10000u, true);
  EXPECT_FALSE(memory.LookupHeap(0x82000000)->AllocFixed(0x8FFFF000, 0x2000));  // leaves the heap
}

TEST(GuestMemory, HostToGuestRoundTrips) {
  rex::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  // The middle values sit on both sides of the high-range offset, which the way back must take off
  // again.
  for (uint32_t a : {0x00001234u, 0x82000000u, 0xDFFFFFFFu, 0xE0000000u, 0xFFFFFFF0u}) {
    EXPECT_EQ(memory.HostToGuestVirtual(memory.TranslateVirtual(a)), a);
  }
}

}  // namespace
