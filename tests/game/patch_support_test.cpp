// The mechanics the game library's patches share: nested guest calls on a copy of the caller's
// context, the trace switches read once per process (checked in child processes), and the
// library's "core" log handle.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "manager/central_manager.h"
#include "game_fixture.h"
#include "patch_support.h"
#include "rex/be.h"
#include "support/process.h"

namespace game_test {
namespace {

using zandrel::patch::PatchCall;

struct Seen {
  uint64_t r1 = 0, r3 = 0, r4 = 0;
  double f1 = 0;
  int calls = 0;
};

class NestedCallTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    // A callee that records what it receives and then scribbles over its registers.
    callee_ = script().AddDouble([this](PPCContext& ctx, uint8_t*) {
      seen_.r1 = ctx.r1.u64;
      seen_.r3 = ctx.r3.u64;
      seen_.r4 = ctx.r4.u64;
      seen_.f1 = ctx.f1.f64;
      ++seen_.calls;
      ctx.r1.u64 = 0xDEAD0000;
      ctx.r3.u64 = 0x1234;
      ctx.r4.u64 = 0x5678;
      ctx.f1.f64 = -9.0;
    });
    ASSERT_NE(callee_, 0u);
    PPCContext& ctx = script().ctx();
    ctx.r1.u64 = script().stack_top();
    ctx.r3.u64 = 0xAAAA0003;
    ctx.r4.u64 = 0xBBBB0004;
    ctx.f1.f64 = 1.25;
  }

  uint32_t callee_ = 0;
  Seen seen_;
};

TEST_F(NestedCallTest, CallerRegistersAreUnchanged) {
  PPCContext& ctx = script().ctx();
  const PPCContext before = ctx;
  PatchCall call(ctx, script().base());
  ASSERT_TRUE(call.Run(callee_, 7u, 9u, 0.75f));
  EXPECT_EQ(seen_.r1, before.r1.u64 - 0x3000);
  EXPECT_EQ(seen_.r3, 7u);
  EXPECT_EQ(seen_.r4, 9u);
  EXPECT_EQ(seen_.f1, 0.75);
  EXPECT_EQ(call.Result<uint32_t>(), 0x1234u);
  EXPECT_EQ(call.Result<float>(), -9.0f);
  EXPECT_EQ(ctx.r1.u64, before.r1.u64);
  EXPECT_EQ(ctx.r3.u64, before.r3.u64);
  EXPECT_EQ(ctx.r4.u64, before.r4.u64);
  EXPECT_EQ(ctx.f1.f64, before.f1.f64);
}

TEST_F(NestedCallTest, EveryCallStartsFromTheCallersContext) {
  PPCContext& ctx = script().ctx();
  PatchCall call(ctx, script().base());
  ASSERT_TRUE(call.Run(callee_, 1u, 2u, 3.0f));
  ASSERT_TRUE(call.Run(callee_, 5u));
  EXPECT_EQ(seen_.calls, 2);
  EXPECT_EQ(seen_.r3, 5u);
  EXPECT_EQ(seen_.r4, ctx.r4.u64);  // not the 2 of the first call, nor what it left
  EXPECT_EQ(seen_.f1, 1.25);
  EXPECT_EQ(seen_.r1, ctx.r1.u64 - 0x3000);  // not what the first callee left in r1
}

// Only the low word of r1 is lowered (wrapping in 32 bits); the arguments go to the low words.
TEST_F(NestedCallTest, LowWordsOnly) {
  struct Case {
    uint64_t r1, expected_r1;
  };
  const Case cases[] = {
      {0x0000000100083000ull, 0x0000000100080000ull},
      {0x0000000000002000ull, 0x00000000FFFFF000ull},
      {0xFFFFFFFF70000000ull, 0xFFFFFFFF6FFFD000ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r1);
    PPCContext caller = script().ctx();
    caller.r1.u64 = c.r1;
    caller.r3.u64 = 0x7777777700000000ull;
    PatchCall call(caller, script().base());
    ASSERT_TRUE(call.Run(callee_, 0x10u));
    EXPECT_EQ(seen_.r1, c.expected_r1);
    EXPECT_EQ(seen_.r3, 0x7777777700000010ull);
  }
}

TEST_F(NestedCallTest, UnregisteredTargetRunsNothing) {
  PatchCall call(script().ctx(), script().base());
  EXPECT_FALSE(call.Run(0x89FEFFF0u, 1u));
  EXPECT_EQ(seen_.calls, 0);
}

TEST_F(NestedCallTest, DirectCallOfAHostFunction) {
  static uint64_t direct_r3 = 0;
  PatchCall call(script().ctx(), script().base());
  call.RunDirect([](PPCContext& ctx, uint8_t*) { direct_r3 = ctx.r3.u64++; }, 41u);
  EXPECT_EQ(direct_r3, 41u);
  EXPECT_EQ(call.Result<uint32_t>(), 42u);
}

// A vector result: the buffer is the caller's r1 minus 0x1000, x y z at -0x1000, -0xFFC, -0xFF8.
TEST_F(NestedCallTest, VectorResultThroughTheBuffer) {
  const uint32_t vector_method = script().AddDouble([](PPCContext& ctx, uint8_t* base) {
    const uint32_t buffer = static_cast<uint32_t>(ctx.r3.u64);
    const float object = static_cast<float>(static_cast<uint32_t>(ctx.r4.u64));
    for (int i = 0; i < 3; ++i) {
      rex::store_be<float>(rex::memory::TranslateVirtual(base, buffer + 4 * i), object + i);
    }
  });
  PPCContext& ctx = script().ctx();
  const uint32_t r1 = static_cast<uint32_t>(ctx.r1.u64);
  PatchCall call(ctx, script().base());
  EXPECT_EQ(call.ResultBuffer(), r1 - 0x1000);
  ASSERT_TRUE(call.Run(vector_method, call.ResultBuffer(), 20u));
  const zandrel::patch::Vec3 v = call.VectorResult();
  EXPECT_EQ(v.x, 20.0f);
  EXPECT_EQ(v.y, 21.0f);
  EXPECT_EQ(v.z, 22.0f);
  EXPECT_EQ(script().Read<float>(r1 - 0xFFC), 21.0f);
  EXPECT_EQ(script().Read<float>(r1 - 0xFF8), 22.0f);
}

// A nested call into the library itself: CentralManager.Instance on a copy of the caller's context.
TEST_F(NestedCallTest, ManagerInstanceThroughANestedCall) {
  PPCContext& ctx = script().ctx();
  const PPCContext before = ctx;
  PatchCall call(ctx, script().base());
  ASSERT_TRUE(call.Run(fn::CentralManager_get_Instance));
  const uint32_t manager = call.Result<uint32_t>();
  EXPECT_EQ(ctx.r1.u64, before.r1.u64);
  EXPECT_EQ(ctx.r3.u64, before.r3.u64);
  EXPECT_EQ(zandrel::patch::GuestS32(script().base(), manager + 156), 4);
  EXPECT_EQ(manager, Manager().address);
}

TEST(PatchLog, OneCoreHandle) {
  const rex::LogCategoryId id = zandrel::CoreLog();
  EXPECT_EQ(zandrel::CoreLog(), id);
  rex::LogCategoryId again = -1;
  rex::RegisterLogCategory(&again, "core");
  EXPECT_EQ(again, id);
}

// ---------------------------------------------------------------------------------------------
// Switches, read once per process: each case runs this program again, with only
// PatchSwitchChild.DISABLED_Report, in a fresh process.

constexpr const char* kChildMarker = "ZANDREL_SWITCH_CHILD";

// In the child: reads both switches from several threads at once, changes the environment, reads
// them again, and prints what it saw.
TEST(PatchSwitchChild, DISABLED_Report) {
  if (!std::getenv(kChildMarker)) GTEST_SKIP() << "runs as a child of PatchSwitches";
  std::vector<std::thread> threads;
  std::vector<int> first(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&first, i] {
      first[i] = (zandrel::patch::VisibilityTraceOn() ? 2 : 0) +
                 (zandrel::patch::MenuTraceOn() ? 1 : 0);
    });
  }
  for (auto& t : threads) t.join();
  for (int v : first) EXPECT_EQ(v, first[0]);
  // Flip both variables: present ones go, absent ones come.
  for (const char* name : {"ZANDREL_VISIBILITY_TRACE", "ZANDREL_MENU_TRACE"}) {
    if (std::getenv(name)) {
      unsetenv(name);
    } else {
      setenv(name, "1", 1);
    }
  }
  std::printf("SWITCHES first=%d%d later=%d%d\n", first[0] >> 1, first[0] & 1,
              zandrel::patch::VisibilityTraceOn() ? 1 : 0, zandrel::patch::MenuTraceOn() ? 1 : 0);
  std::fflush(stdout);
}

TEST(PatchSwitches, ReadOncePerProcess) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    const char* expected;
  };
  const std::vector<std::string> both = {"ZANDREL_VISIBILITY_TRACE", "ZANDREL_MENU_TRACE"};
  const Case cases[] = {
      {"neither", {}, both, "SWITCHES first=00 later=00"},
      {"visibility empty", {{"ZANDREL_VISIBILITY_TRACE", ""}}, {"ZANDREL_MENU_TRACE"},
       "SWITCHES first=10 later=10"},
      {"menu 0", {{"ZANDREL_MENU_TRACE", "0"}}, {"ZANDREL_VISIBILITY_TRACE"},
       "SWITCHES first=01 later=01"},
      {"both", {{"ZANDREL_VISIBILITY_TRACE", "yes"}, {"ZANDREL_MENU_TRACE", "no"}}, {},
       "SWITCHES first=11 later=11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = c.env;
    env[kChildMarker] = "1";
    testing_support::ChildProcess child(
        self,
        {"--gtest_also_run_disabled_tests", "--gtest_filter=PatchSwitchChild.DISABLED_Report"},
        env, c.unset);
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.output();
    EXPECT_NE(child.output().find(c.expected), std::string::npos) << child.output();
  }
}

}  // namespace
}  // namespace game_test
