#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"

namespace {

void AddOne(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 1; }
void AddTwo(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 2; }
void AddThree(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 3; }

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(memory.Initialize());
    rex::runtime::SetActiveDispatcher(&dispatcher);
  }
  void TearDown() override { rex::runtime::SetActiveDispatcher(nullptr); }
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};

  // What an address resolves to by the tables' definition: the first table (in the order they
  // were initialised) whose code range holds the address; its slot when the address is a whole
  // number of instructions into the range, else nothing.
  PPCFunc* Expected(uint32_t address) const {
    for (const auto& t : dispatcher.tables()) {
      const uint32_t offset = address - t.code_base;
      if (offset >= t.code_size) continue;
      if (offset % 4 != 0) return nullptr;
      uint64_t raw;
      std::memcpy(&raw, memory.TranslateVirtual(t.table_address + offset * 2), sizeof(raw));
      return reinterpret_cast<PPCFunc*>(raw);
    }
    return nullptr;
  }

  // Addresses where a lookup can go wrong: every byte around the edges of each code range and of
  // the 64 KiB pages those edges lie in, and the first and last addresses of the guest space.
  std::set<uint32_t> Probes() const {
    std::set<uint32_t> probes = {0x00000000u, 0x00000004u, 0xFFFFFFFCu, 0xFFFFFFFFu};
    for (const auto& t : dispatcher.tables()) {
      const uint32_t end = t.code_base + t.code_size;
      for (uint32_t edge : {t.code_base, end, t.code_base & 0xFFFF0000u, end & 0xFFFF0000u,
                            (end & 0xFFFF0000u) + 0x10000u, t.code_base + t.code_size / 2}) {
        for (uint32_t d = 0; d < 12; ++d) {
          probes.insert(edge + d);
          probes.insert(edge - 1 - d);
        }
      }
    }
    return probes;
  }

  // Every probe resolves as the tables define it, through both ways of asking.
  void ExpectLookupsAsDefined() {
    for (uint32_t address : Probes()) {
      ASSERT_EQ(rex::runtime::ResolveIndirectFunction(address), Expected(address))
          << std::hex << "address " << address;
      ASSERT_EQ(dispatcher.GetFunction(address), Expected(address)) << std::hex << address;
    }
  }

  // Binds every instruction slot of a code range to one of the three functions, by position.
  void BindWholeRange(uint32_t code_base, uint32_t code_size) {
    PPCFunc* const functions[] = {&AddOne, &AddTwo, &AddThree};
    for (uint32_t offset = 0; offset < code_size; offset += 4) {
      ASSERT_TRUE(dispatcher.SetFunction(code_base + offset, functions[(offset / 4) % 3]));
    }
  }
};

TEST_F(DispatcherTest, PlacesTheTableRightBehindTheImage) {
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x1000, 0x88060000, 0x20000, true));
  auto tables = dispatcher.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].table_address, 0x88080000u);
  ASSERT_TRUE(dispatcher.SetFunction(0x88070010, &AddOne));
  // Slot of instruction 4: 8 bytes per 4-byte instruction slot.
  uint64_t raw;
  std::memcpy(&raw, memory.TranslateVirtual(0x88080000 + 4 * 8), 8);
  EXPECT_EQ(raw, reinterpret_cast<uint64_t>(&AddOne));
  EXPECT_TRUE(memory.LookupHeap(0x88080000)->IsCommitted(0x88080000 + 0x2000 - 1));
}

TEST_F(DispatcherTest, ResolvesOnlyRegisteredAlignedAddresses) {
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x82100000, 0x100, 0x82000000, 0x200000, true));
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x100, 0x88060000, 0x20000, true));
  const PPCFuncMapping table[] = {{0x82100000, 0, &AddOne}, {0x880700FC, 0, &AddTwo}, {0, 0, nullptr}};
  EXPECT_EQ(dispatcher.SetFunctions(table), 2u);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x82100000), &AddOne);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x880700FC), &AddTwo);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x82100004), nullptr);  // nothing bound
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x82100002), nullptr);  // misaligned
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x82100100), nullptr);  // past the code
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x00000000), nullptr);
  EXPECT_FALSE(dispatcher.SetFunction(0x90000000, &AddOne));
  PPCContext ctx{};
  rex::runtime::ResolveIndirectFunction(0x880700FC)(ctx, memory.virtual_membase());
  EXPECT_EQ(ctx.r3.u64, 2u);
}

// Layouts that put several code ranges in one 64 KiB page, overlapping ranges (the first one
// initialised holds the shared addresses), code bases that are not instruction-aligned, a range
// in the high guest range, ranges that cover whole pages, and a range that runs past the top of the
// guest space on from address 0.
struct Layout {
  const char* name;
  struct Range {
    uint32_t code_base, code_size, image_base, image_size;
  };
  std::vector<Range> ranges;
};

class DispatcherLayoutTest : public DispatcherTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(DispatcherLayoutTest, ResolvesEveryAddressAsItsTablesDefine) {
  for (const auto& r : GetParam().ranges) {
    ASSERT_TRUE(dispatcher.InitializeFunctionTable(r.code_base, r.code_size, r.image_base,
                                                   r.image_size, true));
  }
  ExpectLookupsAsDefined();  // nothing bound yet: all null
  for (const auto& r : GetParam().ranges) BindWholeRange(r.code_base, r.code_size);
  ExpectLookupsAsDefined();
  EXPECT_NE(rex::runtime::ResolveIndirectFunction(GetParam().ranges[0].code_base), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DispatcherLayoutTest,
    ::testing::Values(
        Layout{"WholePages", {{0x82010000, 0x40000, 0x82000000, 0x60000},
                              {0x88070000, 0x20000, 0x88060000, 0x40000}}},
        Layout{"PartialLastPage", {{0x82010000, 0x86D12C, 0x82000000, 0xBC0000}}},
        Layout{"TwoRangesInOnePage", {{0x82100000, 0x100, 0x82000000, 0x200000},
                                      {0x82100200, 0x40, 0x82400000, 0x10000},
                                      {0x8210FF00, 0x200, 0x82500000, 0x10000}}},
        Layout{"OverlappingRanges", {{0x82100000, 0x20000, 0x82000000, 0x200000},
                                     {0x82110000, 0x20000, 0x82400000, 0x10000},
                                     {0x82108000, 0x100, 0x82500000, 0x10000}}},
        Layout{"UnalignedCodeBases", {{0x82100002, 0x100, 0x82000000, 0x200000},
                                      {0x82100102, 0x40, 0x82400000, 0x10000},
                                      {0x82100143, 0x40, 0x82500000, 0x10000}}},
        Layout{"HighRange", {{0xE0010000, 0x8000, 0xE0000000, 0x20000},
                             {0x88070000, 0x20000, 0x88060000, 0x40000}}},
        Layout{"PastTheTopOfTheGuestSpace", {{0xFFFF8000, 0x10000, 0x82000000, 0x10000}}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

TEST_F(DispatcherTest, AReinitialisedTableReplacesTheOldOne) {
  // The same code range initialised again with its table elsewhere: lookups read the new table,
  // which starts cleared; the old table's bindings no longer count.
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x100, 0x88060000, 0x20000, true));
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88071000, 0x100, 0x88062000, 0x20000, true));
  ASSERT_TRUE(dispatcher.SetFunction(0x88070010, &AddOne));
  ASSERT_TRUE(dispatcher.SetFunction(0x88071010, &AddTwo));
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), &AddOne);
  ExpectLookupsAsDefined();

  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x100, 0x8A000000, 0, true));
  ASSERT_EQ(dispatcher.tables().size(), 2u);
  EXPECT_EQ(dispatcher.tables()[0].table_address, 0x8A000000u);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), nullptr);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88071010), &AddTwo);
  ASSERT_TRUE(dispatcher.SetFunction(0x88070010, &AddThree));
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), &AddThree);
  ExpectLookupsAsDefined();
  // The old table's memory is untouched: it still holds the first binding.
  uint64_t raw;
  std::memcpy(&raw, memory.TranslateVirtual(0x88080000 + 4 * 8), sizeof(raw));
  EXPECT_EQ(raw, reinterpret_cast<uint64_t>(&AddOne));
}

TEST_F(DispatcherTest, WithoutAnActiveDispatcherNothingResolves) {
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x100, 0x88060000, 0x20000, true));
  ASSERT_TRUE(dispatcher.SetFunction(0x88070010, &AddOne));
  rex::runtime::SetActiveDispatcher(nullptr);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), nullptr);
  EXPECT_EQ(dispatcher.GetFunction(0x88070010), &AddOne);
  rex::runtime::SetActiveDispatcher(&dispatcher);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), &AddOne);
  {
    // A dispatcher that goes away stops being consulted.
    rex::runtime::FunctionDispatcher other(&memory);
    rex::runtime::SetActiveDispatcher(&other);
    EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), nullptr);
  }
  EXPECT_EQ(rex::runtime::active_dispatcher(), nullptr);
  EXPECT_EQ(rex::runtime::ResolveIndirectFunction(0x88070010), nullptr);
}

TEST_F(DispatcherTest, LookupsGoOnWhileAnotherThreadRegistersModules) {
  // One module is bound before the reader starts; twelve more are initialised, bound and one of
  // them re-initialised on another thread while the reader resolves addresses in all of them.
  // The first module always resolves; every other address resolves to null or to its function.
  constexpr uint32_t kModules = 13;
  auto code_base = [](uint32_t i) { return 0x88000000u + i * 0x100000u; };
  auto image_base = [](uint32_t i) { return 0x82000000u + i * 0x100000u; };
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(code_base(0), 0x1000, image_base(0), 0x10000, true));
  ASSERT_TRUE(dispatcher.SetFunction(code_base(0) + 0x40, &AddOne));

  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread reader([&] {
    for (bool first = true; !done.load(); first = false) {
      if (rex::runtime::ResolveIndirectFunction(code_base(0) + 0x40) != &AddOne) ++wrong;
      for (uint32_t i = 1; i < kModules; ++i) {
        PPCFunc* f = rex::runtime::ResolveIndirectFunction(code_base(i) + 0x40);
        if (f != nullptr && f != &AddTwo) ++wrong;
        if (rex::runtime::ResolveIndirectFunction(code_base(i) + 0x42) != nullptr) ++wrong;
      }
      if (first) started = true;
    }
  });
  while (!started.load()) std::this_thread::yield();
  for (uint32_t i = 1; i < kModules; ++i) {
    ASSERT_TRUE(dispatcher.InitializeFunctionTable(code_base(i), 0x1000, image_base(i), 0x10000, true));
    ASSERT_TRUE(dispatcher.SetFunction(code_base(i) + 0x40, &AddTwo));
  }
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(code_base(5), 0x1000, 0x8A000000, 0, true));
  ASSERT_TRUE(dispatcher.SetFunction(code_base(5) + 0x40, &AddTwo));
  done = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  for (uint32_t i = 0; i < kModules; ++i) {
    EXPECT_EQ(rex::runtime::ResolveIndirectFunction(code_base(i) + 0x40), i == 0 ? &AddOne : &AddTwo);
  }
}

TEST_F(DispatcherTest, DefaultPlacementOverlapsTheNextImage) {
  // Two images back to back: the first one's table lands on the second image's first bytes.
  ASSERT_TRUE(memory.LookupHeap(0x88150000)->AllocFixed(0x88150000, 0x1000));
  *memory.TranslateVirtual<rex::be<uint32_t>>(0x88150000) = 0xCAFEF00Du;
  ASSERT_TRUE(dispatcher.InitializeFunctionTable(0x88070000, 0x100, 0x88060000, 0xF0000, true));
  EXPECT_EQ(dispatcher.tables()[0].table_address, 0x88150000u);
  EXPECT_NE(static_cast<uint32_t>(*memory.TranslateVirtual<rex::be<uint32_t>>(0x88150000)),
            0xCAFEF00Du);
}

TEST_F(DispatcherTest, RejectsTablesThatCannotBePlaced) {
  EXPECT_FALSE(dispatcher.InitializeFunctionTable(0x82100000, 0, 0x82000000, 0x1000, true));
  EXPECT_FALSE(dispatcher.InitializeFunctionTable(0x82100000, 0x102, 0x82000000, 0x1000, true));
  EXPECT_FALSE(dispatcher.InitializeFunctionTable(0x82100000, 0x10000000, 0xFFFF0000, 0x10000, true));
  EXPECT_TRUE(dispatcher.tables().empty());
}

}  // namespace
