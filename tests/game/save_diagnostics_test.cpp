// The save diagnostic bound over SaveData.DebugDump (0x880A10B0): its three lines, in the "core"
// category at their levels, the FNV-1a hash of exactly the array's bytes, and the caller's
// context left as it was.
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "patch_support.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "save/save_data.h"

namespace game_test {
namespace {

// Guest address of the function under test. The tests call it raw, with the buffer's address in
// r3, and judge it by the lines that reach the log sink.
constexpr uint32_t kDebugDump = fn::SaveData_DebugDump;

std::string HashLine(size_t size, uint64_t hash) {
  char line[96];
  // The count prints in decimal and the hash as sixteen upper-case digits with leading zeros, so
  // the result can be compared as a whole string. The longest possible line, with a 20-digit size,
  // is 75 characters and fits the buffer.
  std::snprintf(line, sizeof(line), "SAVE_DIAG buffer_size=%zu diagnostic_hash=%016llX", size,
                static_cast<unsigned long long>(hash));
  return line;
}

// Attaches a ring-buffer sink to the program's loggers for the length of one test, so a test can
// call the dump and then read back what was logged.
class SaveDiagnosticTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be tested
    // here. sink_ then stays null, which is why TearDown checks it before removing it.
    if (HasFatalFailure()) return;
    // Level, logger and text of every line.
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    sink_->set_pattern("%l|%n|%v");
    rex::AddLogSink(sink_);
  }
  void TearDown() override {
    if (sink_) rex::RemoveLogSink(sink_);
    GameFixture::TearDown();
  }

  // The lines of the diagnostic as "level|logger|text".
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // last_formatted gives each message with its line end, which is stripped so that the text
    // compares exactly. Lines from other code are filtered out by the SAVE_DIAG tag. The sink
    // keeps the last 64 messages, so the before-and-after counts in the tests hold while fewer
    // than that have been logged.
    for (auto line : sink_->last_formatted()) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (line.find("SAVE_DIAG") != std::string::npos) out.push_back(line);
    }
    return out;
  }
  // The assertion ends this helper and not the calling test. Assigning the 32-bit address to the
  // 64-bit register clears its upper half.
  void Dump(uint32_t buffer) {
    script().ctx().r3.u64 = buffer;
    ASSERT_TRUE(script().CallRaw(kDebugDump));
  }
  // A managed byte array of `size` bytes of a fixed pattern.
  std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 0x2545F491u;
    for (auto& b : bytes) {
      // A linear congruential step that wraps at 32 bits. The top byte is taken because the low
      // bits of such a generator repeat after short periods. The seed is the same on each call, so
      // a shorter pattern is the start of a longer one.
      x = x * 1664525u + 1013904223u;
      b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(SaveDiagnosticTest, NoBuffer) {
  Dump(0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"info|core|SAVE_DIAG no buffer"}));
}

TEST_F(SaveDiagnosticTest, EmptyBufferHashesToTheOffsetBasis) {
  // An array object with no elements has a nonzero address, so it takes the hashing path and not
  // the "no buffer" one. With no byte folded in, the hash is still its starting value.
  Dump(script().NewArray<uint8_t>({}).address);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "info|core|SAVE_DIAG buffer_size=0 diagnostic_hash=CBF29CE484222325"}));
}

// Published FNV-1a 64 test vectors.
TEST_F(SaveDiagnosticTest, KnownHashes) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"a", "info|core|SAVE_DIAG buffer_size=1 diagnostic_hash=AF63DC4C8601EC8C"},
      {"foobar", "info|core|SAVE_DIAG buffer_size=6 diagnostic_hash=85944171F73967E8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The sink keeps the lines of earlier cases in the same test, so each case checks that exactly
    // one line was added and then looks at the last.
    const size_t before = Lines().size();
    // strlen leaves the terminator out; with it, "a" would be logged as two bytes and hash
    // differently.
    const std::vector<uint8_t> bytes(c.text, c.text + std::strlen(c.text));
    Dump(script().NewArray<uint8_t>(bytes).address);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), c.line);
  }
}

TEST_F(SaveDiagnosticTest, SizesUpToTheLimitAreHashed) {
  // 4096 is the largest size that is hashed; 4097, in the next test, is the first that is refused.
  for (size_t size : {1u, 21u, 255u, 4095u, 4096u}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = Pattern(size);
    const auto array = script().NewArray<uint8_t>(bytes);
    const size_t before = Lines().size();
    Dump(array.address);
    const std::vector<std::string> lines = Lines();
    // Must be fatal: back() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "info|core|" + HashLine(size, ReferenceFnv1a(bytes)));
  }
}

TEST_F(SaveDiagnosticTest, OversizedBuffersAreOnlyReported) {
  for (size_t size : {4097u, 5000u, 65536u}) {
    SCOPED_TRACE(size);
    const auto array = script().NewArray<uint8_t>(Pattern(size));
    const size_t before = Lines().size();
    Dump(array.address);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 1);
    char line[128];
    std::snprintf(line, sizeof(line),
                  "warning|core|SAVE_DIAG omitted oversized debug dump: buffer=%08X size=%zu",
                  array.address, size);
    EXPECT_EQ(lines.back(), line);
  }
}

// An oversized count is reported without touching the elements: the array's header is the last
// readable word of its page.
TEST_F(SaveDiagnosticTest, OversizedBufferIsNotRead) {
  rex::memory::Heap* heap = script().runtime().memory()->LookupHeap(0xE0000000u);
  ASSERT_NE(heap, nullptr);
  const uint32_t page = 0xE0100000u;
  ASSERT_TRUE(heap->AllocFixed(page, 0x1000));
  // This is 0xE0100FF0. The element count at +12 is then the word at 0xE0100FFC, and the first
  // element at +16 would be 0xE0101000, already outside the page allocated here.
  const uint32_t buffer = page + 0x1000 - 16;
  // The count has to be taken as unsigned. Read as a signed number it would be -1 and pass a test
  // against the upper limit.
  script().Write<uint32_t>(buffer + 12, 0xFFFFFFFFu);
  Dump(buffer);
  char line[128];
  std::snprintf(line, sizeof(line),
                "warning|core|SAVE_DIAG omitted oversized debug dump: buffer=%08X size=4294967295",
                buffer);
  EXPECT_EQ(Lines(), (std::vector<std::string>{line}));
}

TEST_F(SaveDiagnosticTest, SameContentsSameHash) {
  const std::vector<uint8_t> bytes = Pattern(21);
  std::vector<uint8_t> changed = bytes;
  // The flipped bit is in the last of the 21 bytes, so a loop that stopped one short would give
  // equal hashes. FNV-1a multiplies by an odd number, which can be undone modulo 2^64, so a change
  // in the final byte alone always changes the result.
  changed[20] ^= 1;
  Dump(script().NewArray<uint8_t>(bytes).address);
  Dump(script().NewArray<uint8_t>(bytes).address);
  Dump(script().NewArray<uint8_t>(changed).address);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Two separate arrays with equal bytes: the line must not depend on where the array lies.
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0], lines[2]);
}

TEST_F(SaveDiagnosticTest, ContentsNeverReachTheLog) {
  const std::string secret = "TOPSECRETPAYLOAD";
  Dump(script().NewArray<uint8_t>(std::vector<uint8_t>(secret.begin(), secret.end())).address);
  ASSERT_EQ(Lines().size(), 1u);
  // Looks at everything the sink holds, not just the tagged lines, and for a middle piece of the
  // text, so a dump cut at either end is still found.
  for (const std::string& line : sink_->last_formatted()) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
}

// Guest addresses at and above 0xE0000000 lie 0x1000 further up in host memory; the array's
// address and its elements' addresses follow that rule, also when they wrap past 0xFFFFFFFF.
TEST_F(SaveDiagnosticTest, HighAndWrappingAddresses) {
  rex::memory::Memory* memory = script().runtime().memory();
  struct Case {
    const char* name;
    uint32_t buffer;
    std::vector<uint32_t> pages;  // pages to commit
  };
  // With the count at +12 and elements from +16, the second case has its count at 0xE0000004 and
  // the third at 0x00000004. Their headers therefore start in one page and their elements lie in
  // the next, which is why two pages are listed.
  const Case cases[] = {
      {"in the high range", 0xE0200000u, {0xE0200000u}},
      {"crossing into the high range", 0xDFFFFFF8u, {0xDFFFF000u, 0xE0000000u}},
      {"wrapping past the top", 0xFFFFFFF8u, {0xFFFFF000u, 0x00000000u}},
  };
  const std::vector<uint8_t> bytes = Pattern(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool committed = true;
    for (uint32_t page : c.pages) {
      rex::memory::Heap* heap = memory->LookupHeap(page);
      // A page already in use is kept as it is, and allocation is tried just for the others. After
      // one failure the remaining pages are not tried.
      committed = committed && heap && (heap->IsCommitted(page) || heap->AllocFixed(page, 0x1000));
    }
    if (!committed) {
      ADD_FAILURE() << "guest pages could not be committed";
      continue;
    }
    // The 32-bit sum wraps on purpose: 0xFFFFFFF8 + 12 is 0x00000004.
    script().Write<uint32_t>(c.buffer + 12, static_cast<uint32_t>(bytes.size()));
    for (uint32_t i = 0; i < bytes.size(); ++i) {
      script().Write<uint8_t>(c.buffer + 16 + i, bytes[i]);
    }
    const size_t before = Lines().size();
    Dump(c.buffer);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "info|core|" + HashLine(bytes.size(), ReferenceFnv1a(bytes)));
  }
}

TEST_F(SaveDiagnosticTest, CallerContextIsLeftAsItWas) {
  const auto array = script().NewArray<uint8_t>(Pattern(33));
  PPCContext& ctx = script().ctx();
  ctx.r3.u64 = 0xFFFFFFFF00000000ull | array.address;  // only the low word is the buffer
  ctx.r4.u64 = 0x1234;
  ctx.f1.f64 = 2.5;
  ctx.r1.u64 = script().stack_top();
  // The snapshot is taken after the inputs are set and then given the two values CallRaw writes
  // itself, so that any other difference comes from the function under test.
  auto before = std::make_unique<PPCContext>(ctx);
  before->lr = testing_support::ScriptRuntime::kReturnAddress;  // what CallRaw sets
  before->ctr = kDebugDump;
  ASSERT_TRUE(script().CallRaw(kDebugDump));
  // Compares the whole context, including registers a normal call may change, such as r3 and r4.
  EXPECT_EQ(std::memcmp(before.get(), &ctx, sizeof(PPCContext)), 0);
  // Shows that the call did its work and did not pass by doing nothing.
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(SaveDiagnosticTest, NoLineWhenTheCategoryIsOff) {
  spdlog::logger* logger = rex::GetLoggerRaw(zandrel::CoreLog());
  ASSERT_NE(logger, nullptr);
  const auto level = logger->level();
  logger->set_level(spdlog::level::off);
  Dump(0);
  Dump(script().NewArray<uint8_t>(Pattern(8)).address);
  // The level is put back before the check. A failed assertion inside Dump returns from Dump
  // alone, so this line is still reached and later tests find the logger as it was.
  logger->set_level(level);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace game_test
