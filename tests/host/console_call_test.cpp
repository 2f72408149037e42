// The console player's calls by guest address on a copy of the caller's context: the return
// address, the texts and words on the guest stack below the caller's r1, the callee's stack
// pointer below them, and the caller's context left as it was.
#include "player/console_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rex/be.h"
#include "rex/memory.h"
#include "support/console_memory.h"

namespace {

constexpr uint32_t kTarget = 0x821F2000;
constexpr uint32_t kStackTop = 0x82A80000;

// What the called function saw.
struct Seen {
  PPCContext ctx{};
  std::string text_at_r5;
  uint32_t word_at_r6 = 0;
  int calls = 0;
};
Seen g_seen;

void Recorder(PPCContext& ctx, uint8_t* base) {
  g_seen.ctx = ctx;
  g_seen.text_at_r5 = reinterpret_cast<const char*>(
      rex::memory::TranslateVirtual(base, static_cast<uint32_t>(ctx.r5.u64)));
  const auto word = static_cast<uint32_t>(ctx.r6.u64);
  g_seen.word_at_r6 = rex::load_be<uint32_t>(rex::memory::TranslateVirtual(base, word));
  ++g_seen.calls;
  // The callee answers in r3 and through the word.
  ctx.r3.u64 = 0x1234;
  rex::store_be<uint32_t>(rex::memory::TranslateVirtual(base, word), 0xCAFEF00D);
}

class ConsoleCallTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_.ok());
    ASSERT_TRUE(console_.dispatcher().SetFunction(kTarget, &Recorder));
    g_seen = {};
  }
  uint8_t* base() const { return console_.base(); }

  testing_support::ConsoleMemory console_;
};

TEST_F(ConsoleCallTest, RunsOnACopyWithTheCallSitesReturnAddress) {
  PPCContext caller{};
  caller.r1.u64 = 0xFFFFFFFF00000000ull | kStackTop;
  caller.r3.u64 = 0x33;
  caller.r22.u64 = 0x2222;
  caller.lr = 0x821F9000;

  player::ConsoleCall call(caller, base(), 0x821F1234);
  const uint32_t text = call.Text("format %s");
  const uint32_t word = call.Word(0x11223344);
  call.Set(22, 0x82000040);
  ASSERT_TRUE(call.Run(kTarget, {7, 8, text, word}));

  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.ctx.lr, 0x821F1234u);
  EXPECT_EQ(g_seen.ctx.ctr, kTarget);
  EXPECT_EQ(g_seen.ctx.r3.u64, 7u);
  EXPECT_EQ(g_seen.ctx.r4.u64, 8u);
  EXPECT_EQ(g_seen.text_at_r5, "format %s");
  EXPECT_EQ(g_seen.word_at_r6, 0x11223344u);
  EXPECT_EQ(g_seen.ctx.r22.u64, 0x82000040u) << "only the low word is set";
  // Texts and words lie below the caller's stack pointer; the callee's lies below them, aligned.
  const auto callee_r1 = static_cast<uint32_t>(g_seen.ctx.r1.u64);
  EXPECT_EQ(g_seen.ctx.r1.u64 >> 32, 0xFFFFFFFFu) << "the high half of r1 stays";
  EXPECT_LT(text + 10, kStackTop);
  EXPECT_LT(word, text);
  EXPECT_LT(callee_r1, word);
  EXPECT_EQ(callee_r1 % 16, 0u);

  EXPECT_EQ(call.Result(), 0x1234u);
  EXPECT_EQ(call.ReadWord(word), 0xCAFEF00Du);
  // The caller's context is as it was.
  EXPECT_EQ(caller.r1.u64, 0xFFFFFFFF00000000ull | kStackTop);
  EXPECT_EQ(caller.r3.u64, 0x33u);
  EXPECT_EQ(caller.r22.u64, 0x2222u);
  EXPECT_EQ(caller.lr, 0x821F9000u);
}

TEST_F(ConsoleCallTest, LongTextsAreCutAndNothingRunsWhereNothingIsRegistered) {
  PPCContext caller{};
  caller.r1.u64 = kStackTop;
  player::ConsoleCall call(caller, base(), 0x821F1234);
  const uint32_t text = call.Text(std::string(5000, 'x'));
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(rex::memory::TranslateVirtual(base(), text))),
            player::ConsoleCall::kMaxText);
  EXPECT_FALSE(call.Run(kTarget + 4, {text}));
  EXPECT_EQ(g_seen.calls, 0);
}

}  // namespace
