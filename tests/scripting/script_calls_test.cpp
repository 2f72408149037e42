// Calls between script code through guest addresses: call stubs and their return addresses, a
// patched method and its twin entry, nested guest calls on context copies, and a managed
// exception that unwinds through a patch.
#include <gtest/gtest.h>

#include <cstdio>

#include "player/managed/exception.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "scripting/scripting_test_modules.h"

namespace scripting_tests {
namespace {

class ScriptCalls : public ScriptingModules {
 protected:
  void SetUp() override {
    ScriptingModules::SetUp();
    ASSERT_TRUE(LoadTestModule());
    ASSERT_TRUE(LoadLateModule());
  }
};

TEST_F(ScriptCalls, TypedArgumentsAndResultsTravelByTheCallingConvention) {
  EXPECT_EQ(script().Call<int32_t>(addr::kAdd, -7, 3), -4);
  EXPECT_EQ(script().Call<int32_t>(addr::kAddViaStub, 40, 2), 42);
  // A single-precision product is rounded to single precision when it is returned.
  EXPECT_EQ(script().Call<float>(addr::kScale, 0.1f, 3.0f), 0.1f * 3.0f);
  EXPECT_NE(static_cast<double>(script().Call<float>(addr::kScale, 0.1f, 3.0f)), 0.1 * 3.0);
  EXPECT_EQ(script().Call<int32_t>(addr::kSumArray, script().NewArray<int32_t>({1, 2, 3, 4})), 10);
}

TEST_F(ScriptCalls, AFixtureCallLeavesTheStackAsItFoundIt) {
  const uint64_t r1 = script().ctx().r1.u64;
  const uint64_t r30 = script().ctx().r30.u64;
  script().Call<int32_t>(addr::kAddViaStub, 1, 2);
  EXPECT_EQ(script().ctx().r1.u64, r1);
  EXPECT_EQ(script().ctx().r30.u64, r30);
}

// Virtual calls go through the object's class table, interface calls through the class's
// implementation of the operation.
TEST_F(ScriptCalls, VirtualAndInterfaceCallsReachTheObjectsClass) {
  struct Case {
    const char* class_name;
    int32_t after_bump;  // value after BumpVirtual(self, 5) from 10
  } cases[] = {
      {"Zandrel.Tests.Counter", 15},
      {"Zandrel.Tests.CounterChild", 20},  // its override counts twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_name);
    const uint32_t object = script().NewObject(c.class_name);
    ASSERT_NE(object, 0u);
    script().Write<int32_t>(object + 8, 10);
    script().Call(addr::kBumpVirtual, object, 5);
    EXPECT_EQ(script().Read<int32_t>(object + 8), c.after_bump);
    script().Call(addr::kPokeThroughInterface, object);
    EXPECT_EQ(script().Read<int32_t>(object + 8), -1);
  }
  EXPECT_THROW(script().Call(addr::kBumpVirtual, 0u, 5), managed::ManagedException);
}

// A call through a stub reaches its target with LR at a fixed return address inside the caller
// and the target in CTR, with the caller's module table in r30.
TEST_F(ScriptCalls, StubCallsSetTheReturnAddressInsideTheCaller) {
  struct Seen {
    uint32_t lr = 0, ctr = 0, r30 = 0, r3 = 0, r4 = 0;
  } seen, again;
  int calls = 0;
  const uint32_t spy = script().AddDouble([&](PPCContext& ctx, uint8_t*) {
    Seen& s = calls++ == 0 ? seen : again;
    s = {static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.ctr),
         static_cast<uint32_t>(ctx.r30.u64), static_cast<uint32_t>(ctx.r3.u64),
         static_cast<uint32_t>(ctx.r4.u64)};
    ctx.r3.u64 = 0;
  });
  script().BindSlot("scripting_test", "Zandrel.Tests.Math::Add", spy);
  script().Call<int32_t>(addr::kAddViaStub, 11, 22);
  script().Call<int32_t>(addr::kAddViaStub, 11, 22);
  ASSERT_EQ(calls, 2);
  EXPECT_GT(seen.lr, addr::kAddViaStub);
  EXPECT_LT(seen.lr, addr::kAddViaStub + 4 + 4 * 64);
  EXPECT_EQ(seen.lr % 4, 0u);
  EXPECT_EQ(again.lr, seen.lr);  // the same call site, the same return address
  EXPECT_EQ(seen.ctr, spy);
  EXPECT_EQ(seen.r30, addr::kTestTable);
  EXPECT_EQ(seen.r3, 11u);
  EXPECT_EQ(seen.r4, 22u);
}

// A stub's target on a page that a code range covers only in part is resolved through its range
// record, off the stub's usual road; the call reaches it as one on a whole page does.
void SubtractOnAPartPage(PPCContext& ctx, uint8_t*) {
  ctx.r3.u64 = static_cast<uint32_t>(ctx.r3.u64) - static_cast<uint32_t>(ctx.r4.u64);
}
constexpr uint32_t kPartPageCode = 0x89F80000;  // 0x100 bytes: the rest of its page is empty
constexpr uint32_t kPartPageCodeSize = 0x100;

TEST_F(ScriptCalls, AStubReachesATargetOnAPageACodeRangeCoversInPart) {
  rex::runtime::FunctionDispatcher* dispatcher = rex::runtime::active_dispatcher();
  ASSERT_NE(dispatcher, nullptr);
  ASSERT_TRUE(dispatcher->InitializeFunctionTable(kPartPageCode, kPartPageCodeSize, kPartPageCode,
                                                  kPartPageCodeSize, true));
  const uint32_t target = kPartPageCode + 0x40;
  ASSERT_TRUE(dispatcher->SetFunction(target, &SubtractOnAPartPage));
  script().BindSlot("scripting_test", "Zandrel.Tests.Math::Add", target);
  EXPECT_EQ(script().Call<int32_t>(addr::kAddViaStub, 50, 8), 42);
  EXPECT_EQ(static_cast<uint32_t>(script().ctx().ctr), target);
}

// A stub whose slot names an address nothing is bound at ends the process with a line that
// names the target: inside a code range, on a page no range touches, and misaligned.
TEST_F(ScriptCalls, AStubToAnAddressNothingIsBoundAtEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  rex::runtime::FunctionDispatcher* dispatcher = rex::runtime::active_dispatcher();
  ASSERT_NE(dispatcher, nullptr);
  ASSERT_TRUE(dispatcher->InitializeFunctionTable(kPartPageCode, kPartPageCodeSize, kPartPageCode,
                                                  kPartPageCodeSize, true));
  const uint32_t targets[] = {kPartPageCode + 0x44, 0x12340000u, scripting::kTestDoubleCodeBase + 2};
  for (const uint32_t target : targets) {
    SCOPED_TRACE(target);
    script().BindSlot("scripting_test", "Zandrel.Tests.Math::Add", target);
    char line[64];
    std::snprintf(line, sizeof(line), "Unresolved call target %08X", target);
    EXPECT_DEATH(script().Call<int32_t>(addr::kAddViaStub, 1, 2), line);
  }
}

// Every road to a patched address runs the patch; the twin entry a few bytes before it runs the
// method unpatched.
TEST_F(ScriptCalls, TheTwinEntryRunsUnpatchedWhileThePatchedAddressRunsThePatch) {
  struct Case {
    const char* road;
    uint32_t address;
    int32_t result;
    uint32_t patch_calls;
  } cases[] = {
      {"the twin entry", addr::kTwinEntry, 15, 0},
      {"the patched address", addr::kTwinPatched, 15 + kTwinPatchBonus, 1},
      {"a stub bound by the method's name", addr::kTwinViaStub, 15 + kTwinPatchBonus, 1},
      {"the twin entry again", addr::kTwinEntry, 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    const uint32_t before = script().Read<uint32_t>(addr::kTwinPatchCalls);
    EXPECT_EQ(script().Call<int32_t>(c.address, 5), c.result);
    EXPECT_EQ(script().Read<uint32_t>(addr::kTwinPatchCalls) - before, c.patch_calls);
  }
}

TEST_F(ScriptCalls, ANestedCallLeavesTheCallersRegistersUnchanged) {
  PPCContext& ctx = script().ctx();
  const uint32_t out = script().Alloc(sizeof(uint32_t) * 4);
  const uint64_t r1 = (0xA5A5A5A5ull << 32) | (script().stack_top() - 0x200);
  const uint64_t r3 = (0x11111111ull << 32) | 10;
  const uint64_t r4 = (0x22222222ull << 32) | 20;
  ctx.r1.u64 = r1;
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  ctx.r5.u64 = out;
  ctx.f1.f64 = 1.25;
  ASSERT_TRUE(script().CallRaw(addr::kNestedCaller));

  EXPECT_EQ(ctx.r1.u64, r1);
  EXPECT_EQ(ctx.r3.u64, r3);
  EXPECT_EQ(ctx.r4.u64, r4);
  EXPECT_EQ(ctx.f1.f64, 1.25);

  // Add(r3 + 1, r4 + 1) through the runtime's resolution.
  EXPECT_EQ(script().Read<int32_t>(out), 32);
  // The second call starts from a fresh copy: it sees the caller's r4, not the first call's.
  EXPECT_EQ(script().Read<uint32_t>(out + 4), 20u);
  // Scale(f1, 2) called directly.
  EXPECT_EQ(script().Read<float>(out + 8), 2.5f);
  // The copy's stack pointer lies 0x3000 below the caller's; its high half is the caller's.
  EXPECT_EQ(script().Read<uint32_t>(out + 12), static_cast<uint32_t>(r1) - 0x3000);
}

TEST_F(ScriptCalls, AnExceptionUnwindsThroughAPatchAndRestoresTheStack) {
  PPCContext& ctx = script().ctx();
  const uint32_t counter = script().NewObject("Zandrel.Tests.Counter");
  ASSERT_NE(counter, 0u);
  const uint64_t r1 = script().stack_top() - 0x400;
  ctx.r1.u64 = r1;
  ctx.r30.u64 = 0x12345678;
  ctx.r3.u64 = counter;

  bool raised = false;
  try {
    script().CallRaw(addr::kThrowingCaller);
  } catch (const managed::ManagedException& e) {
    raised = true;
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(e.class_name(), "System.IndexOutOfRangeException");
  }
  EXPECT_TRUE(raised);
  // Every frame on the way gave back its stack and the caller's r30.
  EXPECT_EQ(ctx.r1.u64, r1);
  EXPECT_EQ(ctx.r30.u64, 0x12345678u);
  // The patch was entered and left by the exception, not by its regular exit.
  EXPECT_EQ(script().Read<uint32_t>(addr::kThrowingPatchEntries), 1u);
  EXPECT_EQ(script().Read<uint32_t>(addr::kThrowingPatchExits), 0u);
  // What the failing method changed before the failure stays; the caller went no further.
  EXPECT_EQ(script().Read<int32_t>(counter + 8), 1);

  // The same failure reaches a typed fixture call.
  EXPECT_THROW(script().Call(addr::kThrowingRun, counter), managed::ManagedException);
  EXPECT_EQ(ctx.r1.u64, r1);
  EXPECT_EQ(script().Read<uint32_t>(addr::kThrowingPatchEntries), 2u);
}

}  // namespace
}  // namespace scripting_tests
