#include <gtest/gtest.h>

#include <cstring>

#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"

namespace {

void AddOne(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 1; }
void AddTwo(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 2; }

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(memory.Initialize());
    rex::runtime::SetActiveDispatcher(&dispatcher);
  }
  void TearDown() override { rex::runtime::SetActiveDispatcher(nullptr); }
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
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
