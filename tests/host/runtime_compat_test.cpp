/*
 * Checks where function tables land once the runtime's table export is redirected into a reserved
 * guest address range, and that an unknown runtime is refused. Plain size arithmetic comes first.
 * The fixture tests then install the patch in this process and drive a real dispatcher, comparing
 * the recorded table address, the shared pool cursor and the captured log lines. The patch stays
 * in place between those tests, while the cursor is reset around each one. The identity tests need
 * an untouched runtime, so their bodies run in re-executed child processes that report through
 * exit code and stderr.
 */
#include "runtime_compat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/os.h"
#include "rex/runtime/function_dispatcher.h"

namespace {

using rex::runtime::FunctionDispatcher;
using runtime_compat::kPoolEnd;
using runtime_compat::kPoolStart;

// The death tests append this to "refused: " and match it as a regular expression, so it has to
// stay free of regex metacharacters or be escaped there.
constexpr char kUnsupported[] = "Unsupported rexruntime binary for packed-module compatibility fix";
constexpr char kInstalledLine[] = "Installed ReXGlue 0.10.1 packed-module table compatibility fix";
constexpr char kExhaustedLine[] = "Packed-module function table pool exhausted";

// Lines of the "core" category, captured through a ring-buffer sink for the object's lifetime.
class CoreLog {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string text;
  };
  // The buffer keeps the newest 256 messages. Other categories take up room too, because filtering
  // happens only when the lines are read.
  CoreLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    rex::AddLogSink(sink_);
  }
  ~CoreLog() { rex::RemoveLogSink(sink_); }
  // Returns owned strings, since the name and payload are views into the messages of a temporary
  // vector that dies with the loop.
  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const auto& msg : sink_->last_raw()) {
      if (std::string_view(msg.logger_name.data(), msg.logger_name.size()) == "core") {
        out.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
      }
    }
    return out;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Takes a snapshot of the first kPatchSize bytes at the export's entry. If the module or the
// export is not found the array stays zeroed, which the jump comparison further down would reject.
std::array<uint8_t, runtime_compat::kPatchSize> TableExportBytes() {
  std::array<uint8_t, runtime_compat::kPatchSize> bytes{};
  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(runtime_compat::kRuntimeModuleName);
  void* entry = runtime ? rex::os::GetExport(runtime, runtime_compat::kTableExportName) : nullptr;
  if (entry) std::memcpy(bytes.data(), entry, bytes.size());
  return bytes;
}

// --- slot arithmetic ---

TEST(TablePoolSlots, SizeAndNextCursor) {
  // Expected sizes follow 2 * code_size + 0x20000, and the next cursor is the slot's end rounded
  // up to a 0x10000 boundary. Code size 0x8002 gives slot 0x30004, so the end 0x8A030004 becomes
  // 0x8A040000. Both results need 64 bits: cut to 32, the largest slot would read as 0x1FFF8 and
  // seem to fit.
  struct Case {
    const char* name;
    uint32_t cursor;
    uint32_t code_size;
    uint64_t slot_size;
    uint64_t next_cursor;
  } cases[] = {
      // Twice 0x86D12C plus 0x20000 is 0x10FA258; its end, 0x8B0FA258, rounds up to 0x8B100000.
      {"console executable", kPoolStart, 0x86D12C, 0x10FA258, 0x8B100000},
      {"empty code range", kPoolStart, 0, 0x20000, 0x8A020000},
      {"already aligned end", kPoolStart, 0x8000, 0x30000, 0x8A030000},
      {"one byte past alignment", kPoolStart, 0x8002, 0x30004, 0x8A040000},
      {"ending exactly at the pool end", 0x8FF00000, 0x70000, 0x100000, 0x90000000},
      {"rounding up to the pool end", 0x8FF00000, 0x6FFFC, 0xFFFF8, 0x90000000},
      {"largest code size, no 32-bit wrap", kPoolStart, 0xFFFFFFFC, 0x20001FFF8, 0x28A020000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runtime_compat::SlotSize(c.code_size), c.slot_size);
    EXPECT_EQ(runtime_compat::NextCursor(c.cursor, c.code_size), c.next_cursor);
  }
}

// --- placement, with the fix installed in this process ---

class TablePoolTest : public testing::Test {
 protected:
  // Installing repeatedly is harmless because later calls change nothing. The dispatcher is
  // created only after the memory it points to has been initialized.
  void SetUp() override {
    InstallPackedModuleTableFix();
    ASSERT_TRUE(runtime_compat::IsPackedModuleTableFixInstalled());
    ASSERT_TRUE(memory_.Initialize());
    dispatcher_ = std::make_unique<FunctionDispatcher>(&memory_);
    // The cursor outlives the fixture, whereas memory and dispatcher are new for each test, so
    // placement has to start again at kPoolStart.
    runtime_compat::ResetPoolCursorForTesting();
    // Capture begins last so that the installation line, logged by whichever test installs first,
    // does not upset the exact line counts below.
    log_ = std::make_unique<CoreLog>();
  }
  void TearDown() override { runtime_compat::ResetPoolCursorForTesting(); }

  // The table address the dispatcher recorded for a code range, or 0.
  uint32_t TableOf(uint32_t code_base) const {
    for (const auto& t : dispatcher_->tables()) {
      if (t.code_base == code_base) return t.table_address;
    }
    // Zero cannot be mistaken for a pool slot, as those begin at 0x8A000000.
    return 0;
  }

  // Declaration order matters: members are destroyed in reverse, so the dispatcher goes before the
  // memory it holds a pointer to.
  rex::memory::Memory memory_;
  std::unique_ptr<FunctionDispatcher> dispatcher_;
  std::unique_ptr<CoreLog> log_;
};

// Does nothing when called; the tests need only its address as a recognizable table entry.
void GuestFunction(rex::PPCContext&, uint8_t*) {}

TEST_F(TablePoolTest, RuntimeTableInitialisationLandsInThePool) {
  // The console executable's image description.
  ASSERT_TRUE(
      dispatcher_->InitializeFunctionTable(0x821F0000, 0x86D12C, 0x82000000, 0xBC0000, true));
  EXPECT_EQ(TableOf(0x821F0000), kPoolStart);
  EXPECT_EQ(runtime_compat::PoolCursor(), 0x8B100000u);

  // A packed module image: behind it would lie the next module, so its table also goes to the pool.
  ASSERT_TRUE(
      dispatcher_->InitializeFunctionTable(0x88070000, 0xD0000, 0x88060000, 0xF0000, false));
  EXPECT_EQ(TableOf(0x88070000), 0x8B100000u);
  // The slot is 2 * 0xD0000 + 0x20000 = 0x1C0000, and 0x8B100000 + 0x1C0000 is already aligned.
  EXPECT_EQ(runtime_compat::PoolCursor(), 0x8B2C0000u);

  // One line per successful placement, in call order. The logged table size is the unrounded slot
  // size, 10FA258 for the first image.
  auto lines = log_->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, spdlog::level::info);
  EXPECT_EQ(lines[0].text,
            "Packed-module table: image 82000000+00BC0000, code 821F0000+0086D12C, table "
            "8A000000+10FA258");
  EXPECT_EQ(lines[1].text,
            "Packed-module table: image 88060000+000F0000, code 88070000+000D0000, table "
            "8B100000+1C0000");

  // The pool table is the one dispatch uses: a bound function is stored in the slot's memory.
  ASSERT_TRUE(dispatcher_->SetFunction(0x88070010, &GuestFunction));
  EXPECT_EQ(dispatcher_->GetFunction(0x88070010), &GuestFunction);
  uint64_t stored = 0;
  // Each 4-byte guest instruction has an 8-byte host pointer, so a code offset doubles to give the
  // table offset: 0x10 becomes 0x20, and the entry sits at 0x8B100020.
  std::memcpy(&stored, memory_.TranslateVirtual(0x8B100000 + 0x10 * 2), sizeof(stored));
  EXPECT_EQ(stored, reinterpret_cast<uint64_t>(&GuestFunction));
}

TEST_F(TablePoolTest, ImagesMustEndBelowThePool) {
  // The image end is exclusive, so 0x88000000 + 0x2000000 = 0x8A000000 just touches the pool and
  // passes. The last case ends at 0x100010000; in 32 bits that would become 0x10000 and wrongly
  // appear to lie below the pool.
  struct Case {
    const char* name;
    uint32_t image_base;
    uint32_t image_size;
    bool accepted;
  } cases[] = {
      {"ending exactly at the pool start", 0x88000000, 0x2000000, true},
      {"ending one byte later", 0x88000000, 0x2000001, false},
      {"inside the pool", 0x8C000000, 0x10000, false},
      {"wrapping past 4 GiB", 0xFFFF0000, 0x20000, false},
  };
  uint32_t code_base = 0x82000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A distinct code base per case keeps TableOf from finding the entry an earlier case left in
    // the same dispatcher.
    code_base += 0x100000;
    const uint32_t cursor = runtime_compat::PoolCursor();
    // A fresh capture per case lets the check expect exactly one line.
    log_ = std::make_unique<CoreLog>();
    EXPECT_EQ(
        dispatcher_->InitializeFunctionTable(code_base, 0x1000, c.image_base, c.image_size, false),
        c.accepted);
    auto lines = log_->lines();
    ASSERT_EQ(lines.size(), 1u);
    if (c.accepted) {
      EXPECT_EQ(TableOf(code_base), cursor);
      // Code size 0x1000 needs 0x22000 bytes, which rounds up to 0x30000.
      EXPECT_EQ(runtime_compat::PoolCursor(), cursor + 0x30000);
      EXPECT_EQ(lines[0].level, spdlog::level::info);
    } else {
      EXPECT_EQ(TableOf(code_base), 0u) << "the runtime was not called";
      EXPECT_EQ(runtime_compat::PoolCursor(), cursor);
      EXPECT_EQ(lines[0].level, spdlog::level::err);
      char expected[96];
      std::snprintf(expected, sizeof(expected),
                    "Packed-module table pool conflicts with image %08X+%08X", c.image_base,
                    c.image_size);
      EXPECT_EQ(lines[0].text, expected);
    }
  }
}

TEST_F(TablePoolTest, SlotsMayEndExactlyAtThePoolEnd) {
  // From 0x8FF00000 there are 0x100000 bytes left. Code size 0x70000 uses them exactly, while
  // 0x70004 needs 0x100008 and is refused. The last case guards against narrowing the slot size to
  // 32 bits before the limit check.
  struct Case {
    const char* name;
    uint32_t cursor;
    uint32_t code_size;
    bool accepted;
  } cases[] = {
      {"slot ending exactly at the pool end", 0x8FF00000, 0x70000, true},
      {"slot rounded up to the pool end", 0x8FF00000, 0x6FFFC, true},
      {"slot ending past the pool end", 0x8FF00000, 0x70004, false},
      {"pool already full", kPoolEnd, 0x4, false},
      {"code size whose slot exceeds 4 GiB", kPoolStart, 0xFFFFFFFC, false},
  };
  uint32_t code_base = 0x82000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    code_base += 0x100000;
    runtime_compat::ResetPoolCursorForTesting(c.cursor);
    log_ = std::make_unique<CoreLog>();
    EXPECT_EQ(
        dispatcher_->InitializeFunctionTable(code_base, c.code_size, 0x82000000, 0x10000, false),
        c.accepted);
    auto lines = log_->lines();
    ASSERT_EQ(lines.size(), 1u);
    if (c.accepted) {
      EXPECT_EQ(TableOf(code_base), c.cursor);
      // Holds for both accepted cases: 0x6FFFC ends at 0x8FFFFFF8, and rounding lifts that to the
      // pool end.
      EXPECT_EQ(runtime_compat::PoolCursor(), kPoolEnd);
    } else {
      EXPECT_EQ(TableOf(code_base), 0u);
      // A refusal must not use up pool space, so the cursor stays where the case put it.
      EXPECT_EQ(runtime_compat::PoolCursor(), c.cursor);
      EXPECT_EQ(lines[0].level, spdlog::level::err);
      EXPECT_EQ(lines[0].text, kExhaustedLine);
    }
  }
}

TEST_F(TablePoolTest, AFailedRuntimeCallLeavesTheCursor) {
  // The runtime refuses code sizes that are not whole instructions.
  const uint32_t sizes[] = {0, 2, 0x1002};
  for (uint32_t size : sizes) {
    EXPECT_FALSE(
        dispatcher_->InitializeFunctionTable(0x82100000, size, 0x82000000, 0x100000, false))
        << size;
    EXPECT_EQ(runtime_compat::PoolCursor(), kPoolStart) << size;
  }
  // The trailing colon singles out the placement line, which may be logged only after the runtime
  // has succeeded.
  for (const auto& line : log_->lines()) {
    EXPECT_THAT(line.text, testing::Not(testing::StartsWith("Packed-module table:")));
  }
  // The next successful table still gets the first slot.
  ASSERT_TRUE(
      dispatcher_->InitializeFunctionTable(0x82100000, 0x1000, 0x82000000, 0x100000, false));
  EXPECT_EQ(TableOf(0x82100000), kPoolStart);
}

TEST_F(TablePoolTest, ConcurrentPlacementsGetSeparateSlots) {
  constexpr int kThreads = 8;
  constexpr uint32_t kCodeSize = 0x10000;  // slot 0x40000
  std::vector<std::thread> threads;
  // Elements are char because vector<bool> packs bits, and threads writing neighbouring results
  // would then race.
  std::vector<char> results(kThreads, 0);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      results[i] = dispatcher_->InitializeFunctionTable(0x82000000 + i * 0x100000, kCodeSize,
                                                        0x82000000, 0x10000, false);
    });
  }
  for (auto& t : threads) t.join();
  std::vector<uint32_t> tables;
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(results[i]) << i;
    tables.push_back(TableOf(0x82000000 + i * 0x100000));
  }
  // Threads may reach the pool in any order, so only the sorted set of addresses is predictable.
  // Eight gapless steps of 0x40000 show that no slot was shared or skipped.
  std::sort(tables.begin(), tables.end());
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(tables[i], kPoolStart + i * 0x40000u) << i;
  EXPECT_EQ(runtime_compat::PoolCursor(), kPoolStart + kThreads * 0x40000u);
}

TEST_F(TablePoolTest, TheEntryJumpsToThePoolAndIsNotWritable) {
  // Expected layout is a 6-byte x86-64 indirect jump, the 8-byte absolute target it reads from
  // directly behind itself, then one-byte no-ops up to kPatchSize.
  const auto bytes = TableExportBytes();
  const uint8_t jump[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(std::begin(jump), std::end(jump), bytes.begin()));
  uint64_t target = 0;
  std::memcpy(&target, bytes.data() + 6, sizeof(target));
  EXPECT_EQ(target, reinterpret_cast<uint64_t>(&InitializeInTablePool));
  for (size_t i = 14; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0x90) << i;

  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(runtime_compat::kRuntimeModuleName);
  void* entry = rex::os::GetExport(runtime, runtime_compat::kTableExportName);
  // The call below reports the previous protection through this variable. Starting from a
  // different value means the comparison passes only if the call really filled it in.
  rex::os::Protection now = rex::os::Protection::kNoAccess;
  ASSERT_TRUE(rex::os::ProtectMemory(entry, runtime_compat::kPatchSize,
                                     rex::os::Protection::kExecuteRead, &now));
  EXPECT_EQ(now, rex::os::Protection::kExecuteRead);
}

TEST_F(TablePoolTest, ASecondInstallationChangesAndLogsNothing) {
  const auto before = TableExportBytes();
  CoreLog log;
  InstallPackedModuleTableFix();
  InstallPackedModuleTableFix();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(TableExportBytes(), before);
  // Once installed, even an identity of another build is not checked again.
  runtime_compat::RuntimeIdentity other = runtime_compat::KnownRuntimeIdentity();
  other.module_name = "libother.so";
  EXPECT_NO_THROW(runtime_compat::InstallPackedModuleTableFix(other));
}

// --- the identity check, in freshly started copies of this program where nothing is patched ---

// Runs body and ends the process: 0 when it returned, 2 (with the error on stderr) when it threw.
[[noreturn]] void ExitWithOutcome(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "refused: %s\n", e.what());
    // _Exit need not flush open streams, and the parent process matches this text.
    std::fflush(stderr);
    std::_Exit(2);
  }
  std::_Exit(0);
}

TEST(RuntimeIdentityDeathTest, OnlyTheKnownBuildIsAccepted) {
  // The threadsafe style re-executes the program for each death test, so the child does not
  // inherit a patch installed in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const runtime_compat::RuntimeIdentity known = runtime_compat::KnownRuntimeIdentity();
  // An empty id would make the first-byte change and the size() - 1 prefix below invalid.
  ASSERT_FALSE(known.build_id.empty());
  const std::vector<uint8_t> known_id(known.build_id.begin(), known.build_id.end());
  std::vector<uint8_t> other_id = known_id;
  other_id[0] = static_cast<uint8_t>(other_id[0] ^ 0x01);
  std::vector<uint8_t> longer_id = known_id;
  longer_id.push_back(0);

  struct Case {
    const char* name;
    std::function<void(runtime_compat::RuntimeIdentity&)> change;
    bool accepted;
  } cases[] = {
      {"the known build", [](auto&) {}, true},
      {"another build id", [&](auto& id) { id.build_id = other_id; }, false},
      {"a build id prefix",
       [&](auto& id) { id.build_id = id.build_id.first(id.build_id.size() - 1); }, false},
      {"a longer build id", [&](auto& id) { id.build_id = longer_id; }, false},
      {"no build id", [](auto& id) { id.build_id = {}; }, false},
      {"the export elsewhere", [](auto& id) { id.export_offset += 0x10; }, false},
      {"other prologue bytes", [](auto& id) { id.prologue[8] ^= 0xFF; }, false},
      {"a module that is not loaded", [](auto& id) { id.module_name = "librexruntime-0.9.so"; },
       false},
      {"an export the module lacks",
       [](auto& id) { id.export_name = "_ZN3rex7runtime9NoSuchOneEv"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case alters its own copy, so exactly one property differs from the known identity.
    runtime_compat::RuntimeIdentity identity = known;
    c.change(identity);
    if (c.accepted) {
      EXPECT_EXIT(ExitWithOutcome([&] { runtime_compat::FindSupportedTableExport(identity); }),
                  testing::ExitedWithCode(0), "");
    } else {
      EXPECT_EXIT(ExitWithOutcome([&] { runtime_compat::FindSupportedTableExport(identity); }),
                  testing::ExitedWithCode(2), std::string("refused: ") + kUnsupported);
    }
  }
}

TEST(RuntimeIdentityDeathTest, AnotherBuildIsRefusedAndLeftUnpatched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      ExitWithOutcome([] {
        const auto before = TableExportBytes();
        runtime_compat::RuntimeIdentity other = runtime_compat::KnownRuntimeIdentity();
        other.export_offset += 1;
        try {
          runtime_compat::InstallPackedModuleTableFix(other);
        } catch (...) {
          // Exit code 3 marks a refusal that came too late, after the entry or the installed state
          // had changed. It differs from the expected 2, so the parent fails the test.
          if (TableExportBytes() != before || runtime_compat::IsPackedModuleTableFixInstalled()) {
            std::fputs("changed the runtime\n", stderr);
            std::_Exit(3);
          }
          // Rethrowing hands the original error to ExitWithOutcome, which prints it and exits with
          // 2. Had the installation not thrown, the exit code would be 0.
          throw;
        }
      }),
      testing::ExitedWithCode(2), std::string("refused: ") + kUnsupported);
}

TEST(RuntimeIdentityDeathTest, TheFirstInstallationLogsOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithOutcome([] {
                CoreLog log;
                InstallPackedModuleTableFix();
                InstallPackedModuleTableFix();
                auto lines = log.lines();
                // The second call must add nothing, so a single info line is expected from the two
                // installations.
                if (lines.size() != 1 || lines[0].level != spdlog::level::info ||
                    lines[0].text != kInstalledLine) {
                  std::fputs("unexpected log lines\n", stderr);
                  std::_Exit(3);
                }
                std::fputs("logged once\n", stderr);
              }),
              testing::ExitedWithCode(0), "logged once");
}

}  // namespace
