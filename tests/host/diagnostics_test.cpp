// Guest diagnostics: memory dumps, C-string reads, the logging hooks around the console player's
// functions, the material colour trace and the decode-all mode.
//
// The visibility-trace switch is read once per process and the decode-all mode ends its process,
// so those tests run their statements in child processes (death tests in the "threadsafe" style,
// which start the test binary afresh for each statement).

#include <gtest/gtest.h>

#include "support/child_checks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "diagnostics.h"
#include "material_visibility.h"
#include "player/console_functions.h"
#include "rex/be.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/runtime.h"
#include "rex/system/kernel_state.h"
#include "support/log_capture.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::LogCapture;

// --- helpers -------------------------------------------------------------------------------------

// Guest memory with committed ranges and typed writes.
class GuestMemory {
 public:
  // The result is kept instead of asserted because ASSERT_ macros cannot be used in a constructor.
  // The tests and the hook fixture that hold a GuestMemory check ok() before they touch base() or
  // commit anything.
  GuestMemory() { initialized_ = memory_.Initialize(); }
  bool ok() const { return initialized_; }
  uint8_t* base() const { return memory_.virtual_membase(); }
  rex::memory::Memory& memory() { return memory_; }

  // The heap is looked up from the first address, so a range is expected to lie within one heap;
  // the test around 0xE0000000 commits its two sides separately. A failed ASSERT_ here records the
  // failure and returns from Commit alone, so the calling test runs on.
  void Commit(uint32_t address, uint32_t size) {
    rex::memory::Heap* heap = memory_.LookupHeap(address);
    ASSERT_NE(heap, nullptr) << std::hex << address;
    ASSERT_TRUE(heap->AllocFixed(address, size)) << std::hex << address;
  }
  // The address is translated once, for the first byte, so the whole range must be committed and
  // contiguous in host memory. FillPattern translates byte by byte and does not need the second
  // condition.
  void Write(uint32_t address, const void* data, size_t size) {
    std::memcpy(memory_.TranslateVirtual(address), data, size);
  }
  // Copies exactly the given bytes and adds no terminator. The test that puts "abc" at 0x82000FFD
  // depends on this: 0x82000FFD + 3 is 0x82001000, so a closing zero would fall on a page that is
  // not committed.
  void Write(uint32_t address, std::string_view bytes) { Write(address, bytes.data(), bytes.size()); }
  // A zero-terminated string.
  void WriteCString(uint32_t address, std::string_view text) {
    // The text takes size + 1 committed bytes. The terminator matters where a shorter text
    // replaces a longer one: the hook cases write "mono_aot_missing" over
    // "mono_aot_module_mscorlib_info" at 0x82000300 without clearing it, and the zero cuts off the
    // old tail.
    Write(address, text);
    *memory_.TranslateVirtual(address + static_cast<uint32_t>(text.size())) = 0;
  }
  // Guest words are big-endian whatever the host is: 0x41424300 lands as the bytes 41 42 43 00,
  // which one of the lookup tests later reads back as the text "ABC".
  void WriteU32(uint32_t address, uint32_t value) { rex::store_be<uint32_t>(memory_.TranslateVirtual(address), value); }
  uint32_t ReadU32(uint32_t address) const { return rex::load_be<uint32_t>(memory_.TranslateVirtual(address)); }
  void WriteColor(uint32_t address, std::array<float, 4> rgba) {
    // The float's bits are kept and stored as a big-endian word, so 0.5 (0x3F000000) becomes the
    // bytes 3F 00 00 00. Red goes to +0, green to +4, blue to +8 and alpha to +12.
    for (int i = 0; i < 4; ++i) WriteU32(address + 4 * i, std::bit_cast<uint32_t>(rgba[i]));
  }
  // A managed string: length at +8, big-endian UTF-16 units from +12.
  void WriteManagedString(uint32_t address, std::u16string_view text) {
    WriteU32(address, 0);
    WriteU32(address + 4, 0);
    // The length counts UTF-16 units, not bytes, and no terminator follows the text, so a reader
    // has to rely on this word. A string takes 12 + 2 * length bytes; 80 characters need 172.
    WriteU32(address + 8, static_cast<uint32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
      rex::store_be<uint16_t>(memory_.TranslateVirtual(address + 12 + 2 * static_cast<uint32_t>(i)),
                              static_cast<uint16_t>(text[i]));
    }
  }

 private:
  rex::memory::Memory memory_;
  bool initialized_ = false;
};

// A file that is missing or cannot be opened reads as empty. The tests therefore compare the size
// before they look at single bytes, and the test of a zero-byte dump asks the file system for the
// file's existence instead.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path TestBinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A scratch folder named after the running test, below the test binary's folder. The name is the
// same in a death test's child, which runs the test's set-up again before its statement. The
// executable folder is pointed at <scratch>/bin, so dumps land in <scratch>/analysis.
class ScratchFolder {
 public:
  // The current folder has to be saved before the constructor body sets the override, because the
  // destructor puts this value back for the tests that follow in the same process.
  ScratchFolder() : previous_exe_folder_(rex::filesystem::GetExecutableFolder()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = TestBinaryFolder() / "diagnostics-scratch" / name;
    // Clears what an earlier run left behind. A death test's child also comes through here and
    // wipes the parent's files, so whatever the statement needs has to be written before the
    // statement in the test body, which the child repeats. The parent is waiting for the child at
    // that point.
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    rex::filesystem::SetExecutableFolderOverride(root_ / "bin");
  }
  ~ScratchFolder() {
    rex::filesystem::SetExecutableFolderOverride(previous_exe_folder_);
    // With an error code, a file system failure is reported here and dropped; an exception leaving
    // a destructor would end the whole test process.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  fs::path analysis() const { return root_ / "analysis"; }

 private:
  fs::path previous_exe_folder_;
  fs::path root_;
};

// Compares whole lines, where LogCapture's matching and contains are used with parts of a line.
// The player's line "Loading assembly %s" also occurs inside the hook's "format=Loading assembly
// %s", so a search for a part would succeed even if the translation had never run.
bool HasLine(const LogCapture& log, const std::string& text) {
  for (const auto& line : log.lines()) {
    if (line == text) return true;
  }
  return false;
}

// One level above: the lowest level at which a line of `level` is no longer written.
spdlog::level::level_enum LevelAbove(spdlog::level::level_enum level) {
  // Relies on spdlog numbering its levels upwards: debug gives info, info gives warn, err gives
  // critical. The argument must be below off, the last real level.
  return static_cast<spdlog::level::level_enum>(static_cast<int>(level) + 1);
}

// Death tests of this file start a fresh process for their statement.
class ChildProcessTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// --- DumpGuestMemory -----------------------------------------------------------------------------

// A byte pattern without zeros, so a zero in a dump always means "not read".
uint8_t PatternByte(uint32_t address) { return static_cast<uint8_t>(address % 251 + 1); }

// The pattern repeats after 251 bytes, which does not divide a page: the next page starts 4096 %
// 251 = 80 steps further on. A page or chunk written at the wrong place in a dump therefore shows
// up as wrong bytes.
void FillPattern(GuestMemory& mem, uint32_t address, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    *mem.memory().TranslateVirtual(address + i) = PatternByte(address + i);
  }
}

TEST(DumpGuestMemory, WritesCommittedMemoryByteForByte) {
  ScratchFolder scratch;
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82000000, 0x5000);
  FillPattern(mem, 0x82000000, 0x5000);

  // Not a multiple of the 4,096-byte chunk and not page aligned.
  const uint32_t start = 0x82000010, size = 0x3123;
  // 0x3123 bytes are three full chunks of 4,096 and a remainder of 291, so the last, short chunk
  // is checked too. The range ends at 0x82003133, well inside the 0x5000 committed bytes, so no
  // byte may come out as zero.
  DumpGuestMemory(mem.base(), start, size, "range.memory.bin");

  Bytes dump = ReadAll(scratch.analysis() / "range.memory.bin");
  ASSERT_EQ(dump.size(), size);
  for (uint32_t i = 0; i < size; ++i) {
    ASSERT_EQ(dump[i], PatternByte(start + i)) << "offset " << i;
  }
}

struct PartialCase {
  const char* label;
  // Page numbers, not addresses: page 2 is 0x83002000 to 0x83002FFF. Pages not listed stay
  // uncommitted and must appear as zeros in the dump.
  std::vector<int> committed_pages;  // of four 4 KiB pages from 0x83000000
  uint32_t start_offset;
  uint32_t size;
};

TEST(DumpGuestMemory, UnreadablePagesAreWrittenAsZeros) {
  const PartialCase cases[] = {
      {"nothing committed", {}, 0, 0x4000},
      {"every other page, chunks straddling pages", {0, 2}, 0x800, 0x3000},
      {"holes first, unaligned start", {1, 3}, 0x10, 0x3FF0},
      {"only the last page", {3}, 0, 0x3FFF},
      {"first page only, range running past it", {0}, 0xF00, 0x2000},
  };
  constexpr uint32_t kBase = 0x83000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Folder and guest memory are made anew for each case. Otherwise pages committed by an earlier
    // case would still be readable, and a dump left from it could hide that the current one was
    // not written.
    ScratchFolder scratch;
    GuestMemory mem;
    ASSERT_TRUE(mem.ok());
    std::vector<bool> committed(5, false);
    for (int page : c.committed_pages) {
      mem.Commit(kBase + page * 0x1000, 0x1000);
      FillPattern(mem, kBase + page * 0x1000, 0x1000);
      committed[page] = true;
    }
    const uint32_t start = kBase + c.start_offset;
    DumpGuestMemory(mem.base(), start, c.size, "partial.memory.bin");

    Bytes dump = ReadAll(scratch.analysis() / "partial.memory.bin");
    ASSERT_EQ(dump.size(), c.size);
    for (uint32_t i = 0; i < c.size; ++i) {
      const uint32_t address = start + i;
      // The expectation goes by the page of each address, not by the chunk it was read in. With
      // pages 0 and 2 and start offset 0x800, offsets 0 to 0x7FF hold the pattern, 0x800 to 0x17FF
      // are zero, 0x1800 to 0x27FF hold the pattern and the rest is zero.
      const uint8_t expected = committed[(address - kBase) / 0x1000] ? PatternByte(address) : 0;
      ASSERT_EQ(dump[i], expected) << "offset 0x" << std::hex << i;
    }
  }
}

TEST(DumpGuestMemory, ConsoleImageRangeAlwaysGivesTheFullFile) {
  ScratchFolder scratch;
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82001000, 0x1000);  // one page of the image range holds something
  mem.Write(0x82001000, "RXEX");

  DumpGuestMemory(mem.base(), 0x82000000, 0xBC0000, "default.xex.memory.bin");

  Bytes dump = ReadAll(scratch.analysis() / "default.xex.memory.bin");
  // 0xBC0000 bytes, although a single page of the range is committed. The size of the dump follows
  // the requested range and not what could be read.
  ASSERT_EQ(dump.size(), 12'320'768u);
  EXPECT_EQ(std::string(dump.begin() + 0x1000, dump.begin() + 0x1004), "RXEX");
  // The last byte before the committed page and, on the next line, the first byte after it: the
  // page must sit at its own offset, with zeros on both sides.
  EXPECT_EQ(dump[0xFFF], 0);
  EXPECT_EQ(dump[0x2000], 0);
}

TEST(DumpGuestMemory, FollowsTheGuestMappingAcrossTheHighRangeStart) {
  ScratchFolder scratch;
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0xDFFFF000, 0x1000);
  mem.Commit(0xE0000000, 0x1000);
  FillPattern(mem, 0xDFFFF000, 0x1000);
  FillPattern(mem, 0xE0000000, 0x1000);

  // The range takes 0x800 bytes from each side of 0xE0000000. Expected bytes are computed from
  // guest addresses, so offset 0x800 must hold the byte of 0xE0000000 wherever the host keeps that
  // page; reading straight on from the first byte's host address is not enough.
  DumpGuestMemory(mem.base(), 0xDFFFF800, 0x1000, "high.memory.bin");

  Bytes dump = ReadAll(scratch.analysis() / "high.memory.bin");
  ASSERT_EQ(dump.size(), 0x1000u);
  for (uint32_t i = 0; i < 0x1000; ++i) {
    ASSERT_EQ(dump[i], PatternByte(0xDFFFF800 + i)) << "offset 0x" << std::hex << i;
  }
}

TEST(DumpGuestMemory, CreatesTheFolderWithParentsAndTruncatesOldFiles) {
  ScratchFolder scratch;
  // The executable folder two levels below a folder that does not exist yet.
  rex::filesystem::SetExecutableFolderOverride(scratch.root() / "deep" / "game" / "bin");
  // The dump folder is a sibling of the executable's folder, so "bin" is replaced by "analysis".
  // Neither "deep" nor "game" exists at this point, and the first dump has to create the whole
  // chain.
  const fs::path analysis = scratch.root() / "deep" / "game" / "analysis";
  EXPECT_EQ(AnalysisFolder(), analysis);

  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82000000, 0x1000);
  FillPattern(mem, 0x82000000, 0x1000);

  DumpGuestMemory(mem.base(), 0x82000000, 0x1000, "module.memory.bin");
  EXPECT_EQ(ReadAll(analysis / "module.memory.bin").size(), 0x1000u);

  // 0x10 bytes go over a file of 0x1000. If the old file were not truncated, its size would stay
  // 0x1000 and the tail of the first dump would remain.
  DumpGuestMemory(mem.base(), 0x82000000, 0x10, "module.memory.bin");
  Bytes smaller = ReadAll(analysis / "module.memory.bin");
  ASSERT_EQ(smaller.size(), 0x10u);
  EXPECT_EQ(smaller[0], PatternByte(0x82000000));

  // A size of zero is a valid request: it still opens and truncates the file, leaving it present
  // and empty instead of keeping the 0x10 bytes from before.
  DumpGuestMemory(mem.base(), 0x82000000, 0, "module.memory.bin");
  EXPECT_TRUE(fs::exists(analysis / "module.memory.bin"));
  EXPECT_EQ(fs::file_size(analysis / "module.memory.bin"), 0u);
}

TEST(DumpGuestMemory, SkipsDumpsThatCannotBeWritten) {
  ScratchFolder scratch;
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82000000, 0x1000);

  // The file's place is taken by a folder: the dump is skipped.
  fs::create_directories(scratch.analysis() / "taken.memory.bin");
  DumpGuestMemory(mem.base(), 0x82000000, 0x1000, "taken.memory.bin");
  EXPECT_TRUE(fs::is_directory(scratch.analysis() / "taken.memory.bin"));

  // The dump folder's place is taken by a file: nothing can be written, the file stays as it is.
  fs::remove_all(scratch.analysis());
  // The temporary stream is closed at the end of this statement, so the 12 bytes are on disk
  // before the dump is tried. The folder had to be removed first, since a file cannot be created
  // over a folder of the same name.
  std::ofstream(scratch.analysis()) << "not a folder";
  LogCapture log("info");
  DumpGuestMemory(mem.base(), 0x82000000, 0x1000, "any.memory.bin");
  EXPECT_TRUE(fs::is_regular_file(scratch.analysis()));
  EXPECT_EQ(fs::file_size(scratch.analysis()), 12u);
  EXPECT_TRUE(log.contains("Cannot create dump folder"));
}

// --- ReadGuestCString ----------------------------------------------------------------------------

struct CStringCase {
  const char* label;
  // May contain zeros of its own; such cases are built with an explicit length, because a plain
  // literal would end at the first zero.
  std::string bytes;  // written at the string's address; guest memory after them is zero
  std::string expected;
};

TEST(ReadGuestCString, TurnsGuestBytesIntoLogText) {
  const CStringCase cases[] = {
      {"plain text", "Loading mscorlib", "Loading mscorlib"},
      {"stops at the first zero", std::string("abc\0def", 7), "abc"},
      {"only control characters", "\x01\x02\x1B\x1F\r\x7F", ".....\x7F"},
      {"tab and line feed kept, carriage return not", "a\tb\nc\rd", "a\tb\nc.d"},
      {"bytes of 128 and above kept", "caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"},
      {"first byte zero", std::string("\0abc", 4), "<empty or non-text>"},
      {"longer than 1,024 bytes", std::string(1500, 'x'), std::string(1024, 'x')},
      {"exactly 1,024 bytes", std::string(1023, 'y') + "z", std::string(1023, 'y') + "z"},
  };
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82000000, 0x1000);
  mem.Commit(0x82001000, 0x1000);
  constexpr uint32_t kAt = 0x82000100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the previous case's bytes, over both committed pages. Without this, the six control
    // characters would be followed by the "f" that "abc\0def" left at offset 6, and the result
    // would be one character too long.
    std::memset(mem.memory().TranslateVirtual(kAt), 0, 0x1800);
    mem.Write(kAt, c.bytes);
    EXPECT_EQ(ReadGuestCString(mem.base(), kAt), c.expected);
  }
}

TEST(ReadGuestCString, PlaceholdersAndUnreadableMemory) {
  GuestMemory mem;
  ASSERT_TRUE(mem.ok());
  mem.Commit(0x82000000, 0x1000);
  // Three bytes at the end of the last committed page, with nothing readable behind them.
  mem.Write(0x82000FFD, "abc");
  mem.Commit(0xE0000000, 0x1000);
  mem.WriteCString(0xE0000010, "high range");

  // Address 0 has a placeholder of its own. Unreadable memory gives the same placeholder as an
  // empty string, and memory that ends after some text, as at 0x82000FFD, ends the string there
  // and keeps the three characters already read.
  EXPECT_EQ(ReadGuestCString(mem.base(), 0), "<null>");
  EXPECT_EQ(ReadGuestCString(mem.base(), 0x83000000), "<empty or non-text>");
  EXPECT_EQ(ReadGuestCString(mem.base(), 0x82000FFD), "abc");
  EXPECT_EQ(ReadGuestCString(mem.base(), 0xE0000010), "high range");
}

// --- logging hooks -------------------------------------------------------------------------------

// Every hook test gets fresh guest memory with strings in it, a kernel for the exit path, and
// the "core" and "player" categories at trace.
class DiagnosticHookTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mem_.ok());
    // Covers 0x82000000 to 0x8200FFFF, which holds the strings and words the hook tests write.
    // 0x83000000 is left uncommitted on purpose: the GUID test uses it as an unreadable stack.
    mem_.Commit(0x82000000, 0x10000);
    // The exit case needs a current kernel state, since its translation marks the title as
    // terminated there.
    kernel_ = std::make_unique<rex::system::KernelState>(nullptr);
    rex::system::SetKernelState(kernel_.get());
    // Registered symbols outlive a single test, so they are cleared before and after each one; a
    // name left over from another test would turn an expected miss into a hit.
    player::ClearAotSymbols();
  }
  void TearDown() override {
    player::ClearAotSymbols();
    kernel_.reset();  // clears the current kernel state
  }
  uint8_t* base() const { return mem_.base(); }
  spdlog::logger* core() const { return rex::GetLoggerRaw(rex::CoreLogCategory()); }

  LogCapture log_{"trace"};
  GuestMemory mem_;
  std::unique_ptr<rex::system::KernelState> kernel_;
};

struct HookCase {
  const char* label;
  PPCFunc* hook;
  spdlog::level::level_enum level;  // of the hook's line in "core"
  // Run again before each call of the hook, because the translations write to guest memory: the
  // AOT lookups overwrite the word at 0x82000400, and the set-up puts the marker value back.
  std::function<void(GuestMemory&, PPCContext&)> setup;
  std::string line;
  // What the bound translation did, checked after the hook returned.
  std::function<void(GuestMemory&, const PPCContext&, const rex::system::KernelState&,
                     const LogCapture&)>
      translation_ran;
};

std::vector<HookCase> HookCases() {
  using Kernel = rex::system::KernelState;
  return {
      {"mono log call", &MonoLogHook, spdlog::level::info,
       [](GuestMemory& m, PPCContext& c) {
         // The line shows r3 and r4 as hexadecimal flags, and r5 and r6 as addresses of texts.
         // Here r3 is 0xFFFFFFFF00000001 and r4 is 0x2F, which gives flags=1/2F; using all 64 bits
         // of r3 would give a different text.
         c.lr = 0x824A7000;
         c.r3.u64 = 0xFFFFFFFF00000001ull;  // only the low 32 bits count
         c.r4.u64 = 0x2F;
         m.WriteCString(0x82000100, "Loading assembly %s");
         m.WriteCString(0x82000200, "mscorlib");
         c.r5.u64 = 0x82000100;
         c.r6.u64 = 0x82000200;
       },
       "MONO log lr=824A7000 flags=1/2F format=Loading assembly %s arg=mscorlib",
       [](GuestMemory&, const PPCContext&, const Kernel&, const LogCapture& log) {
         EXPECT_TRUE(HasLine(log, "Loading assembly %s")) << "player line";
       }},
      {"mono log call without argument", &MonoLogHook, spdlog::level::info,
       [](GuestMemory& m, PPCContext& c) {
         c.lr = 0x824A7010;
         // The line feed stays in the hook's line, because it is one of the two control characters
         // ReadGuestCString keeps, while the player's own line is expected without it. r6 is left
         // at zero, which gives arg=<null>.
         m.WriteCString(0x82000100, "Mono: corlib not in sync\n");
         c.r5.u64 = 0x82000100;
       },
       "MONO log lr=824A7010 flags=0/0 format=Mono: corlib not in sync\n arg=<null>",
       [](GuestMemory&, const PPCContext&, const Kernel&, const LogCapture& log) {
         EXPECT_TRUE(HasLine(log, "Mono: corlib not in sync")) << "player line";
       }},
      {"aot lookup of a known symbol", &AotExportLookupHook, spdlog::level::debug,
       [](GuestMemory& m, PPCContext& c) {
         player::RegisterAotSymbol("mono_aot_module_mscorlib_info", 0x88012340);
         m.WriteCString(0x82000300, "mono_aot_module_mscorlib_info");
         // A marker that cannot be mistaken for a result: the lookup must replace it with
         // 0x88012340.
         m.WriteU32(0x82000400, 0xDEADBEEF);
         c.r5.u64 = 0x82000300;
         c.r6.u64 = 0x82000400;
       },
       "AOT export 'mono_aot_module_mscorlib_info' status=00000000 address=88012340",
       [](GuestMemory& m, const PPCContext& c, const Kernel&, const LogCapture&) {
         EXPECT_EQ(c.r3.u32, 0u);
         EXPECT_EQ(m.ReadU32(0x82000400), 0x88012340u);
       }},
      {"aot lookup of an unknown symbol", &AotExportLookupHook, spdlog::level::debug,
       [](GuestMemory& m, PPCContext& c) {
         m.WriteCString(0x82000300, "mono_aot_missing");
         m.WriteU32(0x82000400, 0xDEADBEEF);
         c.r5.u64 = 0x82000300;
         c.r6.u64 = 0x82000400;
       },
       "AOT export 'mono_aot_missing' status=C0000225 address=00000000",
       [](GuestMemory& m, const PPCContext& c, const Kernel&, const LogCapture&) {
         EXPECT_EQ(c.r3.u32, 0xC0000225u);
         // A failed lookup also writes the result word. Had it been left alone, the marker
         // 0xDEADBEEF would still be here and would appear as the address in the log line.
         EXPECT_EQ(m.ReadU32(0x82000400), 0u);
       }},
      {"aot lookup without result pointer", &AotExportLookupHook, spdlog::level::debug,
       [](GuestMemory& m, PPCContext& c) {
         player::RegisterAotSymbol("known", 0x88000010);
         m.WriteCString(0x82000300, "known");
         c.r5.u64 = 0x82000300;
         // No place for the result. The lookup still succeeds with status 0, but the hook has no
         // word to read back, so the line shows address 00000000 although the symbol is registered
         // at 0x88000010.
         c.r6.u64 = 0;
       },
       "AOT export 'known' status=00000000 address=00000000",
       [](GuestMemory&, const PPCContext& c, const Kernel&, const LogCapture&) {
         EXPECT_EQ(c.r3.u32, 0u);
       }},
      {"code metadata lookup", &CodeMetadataLookupHook, spdlog::level::info,
       [](GuestMemory&, PPCContext& c) {
         c.lr = 0x824F1234;
         // Not zero, so that the zero found in r3 afterwards must have come from the translation.
         c.r3.u64 = 0x42;
         c.r4.u64 = 0x88123456;
       },
       "Mono code metadata lookup lr=824F1234 r3=00000042 address=88123456",
       [](GuestMemory&, const PPCContext& c, const Kernel&, const LogCapture&) {
         EXPECT_EQ(c.r3.u64, 0u);
       }},
      {"assertion report", &GuestAssertionHook, spdlog::level::err,
       [](GuestMemory& m, PPCContext& c) {
         // The registers map to the line as r4 level, r5 domain, r6 file, r7 line number in
         // decimal and r8 expression. The player's own report arranges the same values
         // differently, so the two lines cannot satisfy each other's check.
         c.lr = 0x8297C010;
         c.r4.u64 = 2;
         m.WriteCString(0x82000500, "mono");
         m.WriteCString(0x82000600, "loader.c");
         m.WriteCString(0x82000700, "image != NULL");
         c.r5.u64 = 0x82000500;
         c.r6.u64 = 0x82000600;
         c.r7.u64 = 1234;
         c.r8.u64 = 0x82000700;
       },
       "Guest assertion lr=8297C010 level=2 domain=mono file=loader.c line=1234 "
       "expression=image != NULL",
       [](GuestMemory&, const PPCContext&, const Kernel&, const LogCapture& log) {
         EXPECT_TRUE(HasLine(log, "Assertion failed: image != NULL (loader.c:1234, mono level 2)"));
       }},
      {"exit path", &GuestExitHook, spdlog::level::err,
       [](GuestMemory& m, PPCContext& c) {
         c.lr = 0x82966000;
         c.r3.u64 = 3;
         m.WriteCString(0x82000800, "fatal");
         m.WriteCString(0x82000900, "exit(%d)");
         c.r22.u64 = 0x82000800;
         // The hook finds the format text 0x22C bytes below r29: r29 is 0x82000B2C, and 0x82000B2C
         // - 0x22C is 0x82000900, where "exit(%d)" was written.
         c.r29.u64 = 0x82000900 + 0x22C;
       },
       "Guest exit lr=82966000 code=3 r22=fatal format=exit(%d)",
       [](GuestMemory&, const PPCContext& c, const Kernel& kernel, const LogCapture&) {
         // The terminated flag stays set on its kernel. That is harmless in a single pass, as this
         // is the last case; a test that runs the cases more than once needs a new kernel for each
         // run.
         EXPECT_TRUE(kernel.title_terminated());
         EXPECT_EQ(c.r3.u64, 3u);
       }},
  };
}

TEST_F(DiagnosticHookTest, EachHookLogsItsLineAndRunsTheTranslation) {
  for (const auto& c : HookCases()) {
    SCOPED_TRACE(c.label);
    log_.clear();
    PPCContext ctx{};
    c.setup(mem_, ctx);
    // Sets the logger to exactly the level the line is expected at. A line written at a lower
    // level would be dropped here, and the companion test one level higher catches a line written
    // at a higher one.
    core()->set_level(c.level);
    c.hook(ctx, base());
    EXPECT_EQ(log_.matching(c.line).size(), 1u) << "core line";
    EXPECT_TRUE(HasLine(log_, c.line)) << "expected: " << c.line;
    c.translation_ran(mem_, ctx, *kernel_, log_);
    core()->set_level(spdlog::level::trace);
  }
}

TEST_F(DiagnosticHookTest, LinesBelowTheLoggersLevelAreNotWrittenButTheTranslationRuns) {
  for (const auto& c : HookCases()) {
    SCOPED_TRACE(c.label);
    // For an info line these are warn and off, for an error line critical and off. The first
    // checks the exact threshold, the second that the hook still calls the translation with
    // logging switched off.
    for (auto level : {LevelAbove(c.level), spdlog::level::off}) {
      kernel_ = std::make_unique<rex::system::KernelState>(nullptr);
      // Must come after the assignment above. The new kernel is built first and the old one
      // destroyed after that, and the destruction clears the current kernel state, so the new one
      // has to be made current again.
      rex::system::SetKernelState(kernel_.get());
      log_.clear();
      PPCContext ctx{};
      c.setup(mem_, ctx);
      // The level is raised for "core" alone. The player's lines go to another category and still
      // appear, which is how the check below can tell that the translation ran although the hook
      // logged nothing.
      core()->set_level(level);
      c.hook(ctx, base());
      core()->set_level(spdlog::level::trace);
      EXPECT_TRUE(log_.matching(c.line).empty());
      c.translation_ran(mem_, ctx, *kernel_, log_);
    }
  }
}

TEST_F(DiagnosticHookTest, HooksLogBeforeTheTranslationAndAotLookupReportsAfterIt) {
  // The mono log hook writes its line before the translation's own line.
  PPCContext ctx{};
  mem_.WriteCString(0x82000100, "first");
  ctx.r5.u64 = 0x82000100;
  MonoLogHook(ctx, base());
  auto lines = log_.lines();
  // Exactly two lines: lr is zero here, so the extra GUID line for the AOT loader's return address
  // must not appear.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "MONO log lr=00000000 flags=0/0 format=first arg=<null>");
  EXPECT_EQ(lines[1], "first");

  // The AOT lookup line shows the status and address the translation produced, with the name read
  // before the call (here the translation's result overwrites the name's own bytes).
  log_.clear();
  player::RegisterAotSymbol("self", 0x41424300);  // "ABC\0" once stored over the name
  mem_.WriteCString(0x82000300, "self");
  PPCContext lookup{};
  lookup.r5.u64 = 0x82000300;
  lookup.r6.u64 = 0x82000300;
  // Name and result share the address 0x82000300. The hook has to take its copy of the name before
  // it calls the translation, and read the result word after it; in any other order the line would
  // show "ABC" or the old bytes.
  AotExportLookupHook(lookup, base());
  EXPECT_TRUE(log_.contains("AOT export 'self' status=00000000 address=41424300"));
  EXPECT_EQ(ReadGuestCString(base(), 0x82000300), "ABC");
}

struct GuidCase {
  const char* label;
  uint32_t lr;
  // False points r1 at uncommitted memory, so the slot at r1 + 0x60 cannot be read.
  bool stack_readable;
  std::string guid_line;  // empty: none expected
};

TEST_F(DiagnosticHookTest, AotGuidLineAtTheLoadersReturnAddress) {
  const GuidCase cases[] = {
      {"from the AOT loader", 0x824F48C4, true,
       "AOT GUID export=82000A00 'A1B2C3D4-export' managed=82000B00 'E5F60718-managed'"},
      {"from elsewhere", 0x824F48C8, true, ""},
      {"unreadable stack word", 0x824F48C4, false,
       "AOT GUID export=00000000 '<null>' managed=82000B00 'E5F60718-managed'"},
  };
  mem_.WriteCString(0x82000100, "AOT module '%s' is out of date");
  mem_.WriteCString(0x82000A00, "A1B2C3D4-export");
  mem_.WriteCString(0x82000B00, "E5F60718-managed");
  // The two texts are reached by different paths. Export: the word at r1 + 0x60 (0x82003060) is
  // the text's address, 0x82000A00. Managed: the word at r21 + 0x40 (0x82004040) is the image
  // 0x82005000, whose word at 0x82005028 is the text's address, 0x82000B00.
  mem_.WriteU32(0x82003000 + 0x60, 0x82000A00);  // stack slot of the export's GUID text
  mem_.WriteU32(0x82004000 + 0x40, 0x82005000);  // r21 + 0x40: the managed image
  mem_.WriteU32(0x82005000 + 0x28, 0x82000B00);  // image + 0x28: its GUID text
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    log_.clear();
    PPCContext ctx{};
    ctx.lr = c.lr;
    // With 0x83000000 the export's word is unreadable and counts as 0, which prints as 00000000
    // and '<null>'. The managed half goes through r21 and must still be complete.
    ctx.r1.u64 = c.stack_readable ? 0x82003000 : 0x83000000;
    ctx.r21.u64 = 0x82004000;
    ctx.r5.u64 = 0x82000100;
    MonoLogHook(ctx, base());
    auto lines = log_.lines();
    // 0x824F48C8 is one instruction past the loader's return address, so the comparison has to be
    // exact and not a range.
    if (c.guid_line.empty()) {
      EXPECT_TRUE(log_.matching("AOT GUID").empty());
      continue;
    }
    // Info line, then the GUID line, both before the translation's own line.
    ASSERT_EQ(lines.size(), 3u);
    // rfind with start position 0 tests for a prefix: it gives 0 if the line begins with the text
    // and npos otherwise.
    EXPECT_EQ(lines[0].rfind("MONO log lr=824F48C4", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], c.guid_line);
    EXPECT_EQ(lines[2], "AOT module '%s' is out of date");

    // The GUID line is an error line: it stays when info lines are off.
    log_.clear();
    core()->set_level(spdlog::level::err);
    MonoLogHook(ctx, base());
    core()->set_level(spdlog::level::trace);
    EXPECT_TRUE(log_.matching("MONO log").empty());
    EXPECT_TRUE(log_.contains(c.guid_line));
  }
}

TEST(DiagnosticHooks, BindsEachHookAtTheAddressOfTheFunctionItReplaces) {
  const rex::ModuleFunction expected[] = {
      {0x824A6678, &MonoLogHook, "MonoLogHook"},
      {0x824F4600, &AotExportLookupHook, "AotExportLookupHook"},
      {0x824F7658, &CodeMetadataLookupHook, "CodeMetadataLookupHook"},
      {0x8297B450, &GuestAssertionHook, "GuestAssertionHook"},
      {0x82966B68, &GuestExitHook, "GuestExitHook"},
      {0x823C1D88, &MaterialColorTrace, "MaterialColorTrace"},
  };
  auto hooks = DiagnosticHooks();
  // The expected addresses are all different, so equal counts together with a hit for each address
  // in the loop below mean that there is no further hook and no address bound twice.
  ASSERT_EQ(hooks.size(), std::size(expected));
  for (const auto& want : expected) {
    SCOPED_TRACE(want.name);
    auto it = std::find_if(hooks.begin(), hooks.end(),
                           [&](const rex::ModuleFunction& f) { return f.guest == want.guest; });
    ASSERT_NE(it, hooks.end());
    EXPECT_EQ(it->host, want.host);
    EXPECT_STREQ(it->name, want.name);
  }
}

// --- MaterialColorTrace (child processes) --------------------------------------------------------

using testing_support::ChildChecks;

// Guest memory for colour calls: materials, property names and colours at fixed addresses.
struct ColorScene {
  // The scene writes nothing at the material addresses; they serve to tell one material from
  // another in the log lines and in the player's stored colours.
  static constexpr uint32_t kMaterialA = 0x82000800;
  static constexpr uint32_t kMaterialB = 0x82000900;
  // The longest name used has 80 characters and takes 172 bytes, which fits into a slot of 0x100.
  // The names have room for 32 slots before they would reach the colours at 0x82003000.
  static constexpr uint32_t kNames = 0x82001000;   // one managed string per 0x100 bytes
  static constexpr uint32_t kColors = 0x82003000;  // one colour per 0x10 bytes
  static constexpr uint32_t kLr = 0x823C0400;

  GuestMemory mem;
  int next_name = 0;
  int next_color = 0;

  ColorScene() { mem.Commit(0x82000000, 0x10000); }
  uint32_t Name(std::u16string_view text) {
    // Each call takes a new slot, so earlier names stay valid: the first is at 0x82001000, the
    // second at 0x82001100. The counter is not protected, so Name and Color belong before any
    // threads are started.
    uint32_t at = kNames + 0x100 * next_name++;
    mem.WriteManagedString(at, text);
    return at;
  }
  uint32_t Color(std::array<float, 4> rgba) {
    uint32_t at = kColors + 0x10 * next_color++;
    mem.WriteColor(at, rgba);
    return at;
  }
  // Passes a call as the console's code would: return address in lr, material in r3, name in r4,
  // colour in r5. The context is local and the scene is not changed, so several threads may call
  // this on one scene.
  void Set(uint32_t material, uint32_t name, uint32_t color) {
    PPCContext ctx{};
    ctx.lr = kLr;
    ctx.r3.u64 = material;
    ctx.r4.u64 = name;
    ctx.r5.u64 = color;
    MaterialColorTrace(ctx, mem.base());
  }
};

std::vector<std::string> ColorLines(const LogCapture& log) { return log.matching("ZAND_COLOR"); }

// The counts per material and property last as long as the process, so the steps below build on
// each other and later ones use new materials wherever they need a fresh count.
void CheckTraceCounts() {
  ChildChecks check;
  LogCapture log("info");
  ColorScene scene;
  const uint32_t color_name = scene.Name(u"_Color");

  // Five calls with one pair: four lines, and the setter runs every time.
  const std::string expected[] = {
      "ZAND_COLOR material=82000800 property=_Color lr=823C0400 rgba=0,0.5,1,1",
      "ZAND_COLOR material=82000800 property=_Color lr=823C0400 rgba=0.25,0.5,1,1",
      "ZAND_COLOR material=82000800 property=_Color lr=823C0400 rgba=0.5,0.5,1,1",
      "ZAND_COLOR material=82000800 property=_Color lr=823C0400 rgba=0.75,0.5,1,1",
  };
  for (int i = 0; i < 5; ++i) {
    // Red runs through 0, 0.25, 0.5, 0.75 and 1. These values are exact in binary, so the stored
    // colour can be compared with ==. The fifth call, with red 1, must be stored although it no
    // longer logs.
    const float red = 0.25f * static_cast<float>(i);
    scene.Set(ColorScene::kMaterialA, color_name, scene.Color({red, 0.5f, 1.0f, 1.0f}));
    auto stored = player::FindMaterialColor(ColorScene::kMaterialA, "_Color");
    check.Expect(stored && (*stored)[0] == red, "setter ran on call " + std::to_string(i + 1));
  }
  auto lines = ColorLines(log);
  check.Expect(lines.size() == 4, "four lines for five calls, got " + std::to_string(lines.size()));
  // The bound keeps a log with too few lines from being read past its end after the count check
  // above has failed.
  for (size_t i = 0; i < std::min<size_t>(lines.size(), 4); ++i) {
    check.ExpectEq(lines[i], expected[i], "line " + std::to_string(i + 1));
  }

  // Another property on the same material, and the same property on another material, count
  // on their own.
  const uint32_t white = scene.Color({1, 1, 1, 1});
  scene.Set(ColorScene::kMaterialA, scene.Name(u"_EmissionColor"), white);
  scene.Set(ColorScene::kMaterialB, color_name, white);
  lines = ColorLines(log);
  // The log was not cleared, so this counts the four lines from before plus one for each new pair.
  // If the count belonged to the material alone, the call for _EmissionColor would add nothing.
  check.Expect(lines.size() == 6, "each new pair logs, got " + std::to_string(lines.size()));
  if (lines.size() == 6) {
    check.ExpectEq(lines[4], "ZAND_COLOR material=82000800 property=_EmissionColor lr=823C0400 rgba=1,1,1,1",
                   "new property");
    check.ExpectEq(lines[5], "ZAND_COLOR material=82000900 property=_Color lr=823C0400 rgba=1,1,1,1",
                   "new material");
  }

  // Names: 79 characters are kept, 80 give an empty name; characters from 128 on become "?".
  struct NameCase {
    uint32_t material;
    std::u16string name;
    std::string logged;
  };
  // Each name has a material of its own, so each call is the first of its pair. Both characters
  // above 127 in the third name are single UTF-16 units and give one "?" each, hence "_Col?r?".
  const NameCase names[] = {
      {0x82000A00, std::u16string(79, u'n'), std::string(79, 'n')},
      {0x82000B00, std::u16string(80, u'n'), ""},
      {0x82000C00, u"_Col\u00E9r\u4E2D", "_Col?r?"},
      {0x82000D00, u"", ""},
  };
  for (const auto& n : names) {
    log.clear();
    scene.Set(n.material, scene.Name(n.name), white);
    lines = ColorLines(log);
    check.Expect(lines.size() == 1, "one line for name of length " + std::to_string(n.name.size()));
    // Eight hexadecimal digits and the terminator, for example "82000A00".
    char material[9];
    std::snprintf(material, sizeof(material), "%08X", n.material);
    if (lines.size() == 1) {
      check.ExpectEq(lines[0],
                     "ZAND_COLOR material=" + std::string(material) + " property=" + n.logged +
                         " lr=823C0400 rgba=1,1,1,1",
                     "name line");
    }
  }
  // The replacement by "?" concerns the log text alone: the colour must be found under the name
  // with its original characters.
  check.Expect(player::FindMaterialColor(0x82000C00, "_Col\u00E9r\u4E2D").has_value(),
               "the setter keeps the full name");

  // No name or no colour: no line, and no count.
  log.clear();
  scene.Set(0x82000E00, 0, white);
  scene.Set(0x82000E00, color_name, 0);
  check.Expect(ColorLines(log).empty(), "calls without name or colour log nothing");
  scene.Set(0x82000E00, color_name, white);
  check.Expect(ColorLines(log).size() == 1, "first real call of that pair logs");
  check.Exit();
}

void CheckConcurrentCounts() {
  ChildChecks check;
  LogCapture log("info");
  ColorScene scene;
  const uint32_t name = scene.Name(u"_TintColor");
  const uint32_t color = scene.Color({0, 0, 0, 1});
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The lambda refers to the scene, name and color of this function, which is sound because all
    // the threads are joined before the function goes on. Name and colour slots were taken
    // beforehand, so the threads share guest memory that the scene no longer changes.
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) scene.Set(ColorScene::kMaterialA, name, color);
    });
  }
  for (auto& t : threads) t.join();
  // 8 threads with 200 calls each compete for the four lines of one pair. If counting and testing
  // were not one step, two threads could see the same count and a fifth line could appear.
  check.Expect(ColorLines(log).size() == 4,
               "1,600 concurrent calls of one pair log four lines, got " +
                   std::to_string(ColorLines(log).size()));
  check.Exit();
}

class MaterialColorTraceTest : public ChildProcessTest {};

TEST_F(MaterialColorTraceTest, LogsTheFirstFourCallsOfEachMaterialAndProperty) {
  // The variable is set inside the statement, so it exists in the child alone and the parent's
  // environment stays as it was for the other tests.
  EXPECT_EXIT(
      {
        setenv("ZANDREL_VISIBILITY_TRACE", "1", 1);
        CheckTraceCounts();
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(MaterialColorTraceTest, CountsStayConsistentAcrossThreads) {
  EXPECT_EXIT(
      {
        setenv("ZANDREL_VISIBILITY_TRACE", "yes", 1);
        CheckConcurrentCounts();
      },
      testing::ExitedWithCode(0), "");
}

struct SwitchCase {
  const char* label;
  const char* at_first_call;  // value of the variable at the first call; null: unset
  const char* later;          // value at the second call
  bool traced;
};

// GoogleTest finds this overload by the argument's type and prints the label for a parameter, in
// place of the raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }

// Sets or removes the switch variable.
void SetSwitch(const char* value) {
  // Null and "" are different cases: null removes the variable, while an empty value leaves it
  // set, and a set variable turns the trace on whatever it holds.
  if (value) {
    setenv("ZANDREL_VISIBILITY_TRACE", value, 1);
  } else {
    unsetenv("ZANDREL_VISIBILITY_TRACE");
  }
}

// Two calls with the variable changed in between. "RemovedAfterTheFirstCall" reads "1" at the
// first call, so the second still logs and two lines result; "SetOnlyAfterTheFirstCall" finds
// nothing at the first call and stays at zero lines, although the variable is set by the second.
[[noreturn]] void CheckSwitch(const SwitchCase& c) {
  ChildChecks check;
  LogCapture log("info");
  ColorScene scene;
  const uint32_t color = scene.Color({0.5f, 0.5f, 0.5f, 1});
  // Must come before the first colour call, since that call fixes the answer for the rest of the
  // process.
  SetSwitch(c.at_first_call);
  scene.Set(ColorScene::kMaterialA, scene.Name(u"_Color"), color);
  SetSwitch(c.later);
  scene.Set(ColorScene::kMaterialB, scene.Name(u"_Color"), color);
  check.Expect(ColorLines(log).size() == (c.traced ? 2u : 0u),
               "lines: " + std::to_string(ColorLines(log).size()));
  // Checked in all cases: the switch decides about the log line, not about whether the colour is
  // set.
  check.Expect(player::FindMaterialColor(ColorScene::kMaterialA, "_Color").has_value() &&
                   player::FindMaterialColor(ColorScene::kMaterialB, "_Color").has_value(),
               "the setter ran both times");
  check.Exit();
}

class VisibilitySwitchTest : public ChildProcessTest,
                             public testing::WithParamInterface<SwitchCase> {};

TEST_P(VisibilitySwitchTest, IsReadOnceAtTheFirstCall) {
  EXPECT_EXIT(CheckSwitch(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisibilitySwitchTest,
    testing::Values(SwitchCase{"Unset", nullptr, nullptr, false},
                    SwitchCase{"Set", "1", "1", true},
                    SwitchCase{"SetToAnEmptyValue", "", "", true},
                    SwitchCase{"RemovedAfterTheFirstCall", "1", nullptr, true},
                    SwitchCase{"SetOnlyAfterTheFirstCall", nullptr, "1", false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

// --- decode-all mode (child processes) -----------------------------------------------------------

struct ModuleFile {
  std::string name;
  rex::xex_writer::ImageDescription description;
};

rex::xex_writer::ImageDescription Description(uint32_t base, uint32_t size, uint32_t page_size,
                                              uint8_t fill) {
  rex::xex_writer::ImageDescription d;
  d.image_base = base;
  d.image_size = size;
  d.code_base = base;
  d.code_size = page_size;
  d.page_size = page_size;
  d.exports = {{1, base + 0x10}};
  // The first 64 bytes and the last 16 are filled with different values and the rest is left at
  // zero. For alpha, 0x11 is at 0x88000000 and 0x12 at 0x88002FF0, so a dump that starts late or
  // stops early is noticed.
  d.data.push_back({base, Bytes(64, fill)});
  d.data.push_back({base + size - 16, Bytes(16, static_cast<uint8_t>(fill + 1))});
  return d;
}

// The image's bytes as guest memory holds them once decoded.
Bytes ImageBytes(const rex::xex_writer::ImageDescription& d) {
  Bytes image(d.image_size, 0);
  for (const auto& block : d.data) {
    // A block's place is its distance from the image base: beta's last block, at 0x88004FF0, goes
    // to offset 0x4FF0. There is no bounds check, so the blocks must lie inside the image.
    std::copy(block.bytes.begin(), block.bytes.end(), image.begin() + (block.address - d.image_base));
  }
  return image;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes ImageFile(const rex::xex_writer::ImageDescription& d) {
  return rex::xex_writer::SerializeImage(rex::xex_writer::BuildImage(d));
}

// Three images: two at the same base (the second only loads when the first was unloaded) and one
// in a heap of 64 KiB pages.
std::vector<ModuleFile> ValidModules() {
  // The names sort in the order listed, and the tests expect decoding in that order; the
  // damaged-image tests need beta to come between the other two. Sizes and fill bytes differ, so
  // one module's dump cannot pass for another's.
  return {
      {"alpha.dll.xex", Description(0x88000000, 0x3000, 0x1000, 0x11)},
      {"beta.dll.xex", Description(0x88000000, 0x5000, 0x1000, 0x22)},
      {"gamma.dll.xex", Description(0x40100000, 0x20000, 0x10000, 0x33)},
  };
}

// Runs the decode-all mode on a fresh runtime; never returns.
[[noreturn]] void RunDecodeAll(const fs::path& game_data_root) {
  // An entry with guest address 0 marks the end of a function table, so this one is empty: the
  // runtime needs a table, but no translated function is called here.
  static const rex::PPCFuncMapping kNoFunctions[] = {{0, 0, nullptr}};
  rex::PPCImageInfo image{};
  // The stand-alone image occupies 0x82000000 to 0x8201FFFF, clear of the modules at 0x88000000
  // and 0x40100000, which would otherwise have no free range to load into.
  image.code_base = 0x82010000;
  image.code_size = 0x1000;
  image.image_base = 0x82000000;
  image.image_size = 0x20000;
  image.function_table = kNoFunctions;
  auto* runtime = new rex::Runtime(rex::PathConfig{game_data_root, {}, {}, {}, {}});
  if (rex::XFAILED(runtime->Setup(image, {}))) {
    std::fputs("runtime set-up failed\n", stderr);
    // 99 is neither 0 nor 2, so a runtime that could not be set up is not mistaken for a result of
    // the decode-all mode.
    std::_Exit(99);
  }
  // Ends the process with the code the tests check, which is what makes [[noreturn]] true for this
  // function. The runtime is therefore not deleted.
  DumpGuestModulesForAnalysis(runtime, game_data_root);
}

class DecodeAllModeTest : public ChildProcessTest {
 protected:
  fs::path game_root() const { return scratch_.root() / "assets"; }
  // Built again in the child, which then repeats the test's file writes. The child ends inside the
  // death-test statement and so never reaches this member's destructor, which is why the parent
  // still finds the child's dumps.
  ScratchFolder scratch_;
};

TEST_F(DecodeAllModeTest, FolderWithoutImagesEndsAtOnceWithZero) {
  const fs::path managed = game_root() / "Media" / "Managed";
  WriteFile(managed / "mscorlib.def", Bytes{'x'});
  WriteFile(managed / "notes.txt", Bytes{'y'});
  // Only the exact extension ".xex" counts: this damaged file is never decoded.
  WriteFile(managed / "SYSTEM.DLL.XEX", Bytes{'z'});
  fs::create_directories(managed / "sub");
  // The search stays in the folder itself. Like the file above, this one holds a single byte that
  // cannot be decoded, so picking it up would end the run with 2 instead of 0.
  WriteFile(managed / "sub" / "nested.dll.xex", Bytes{'w'});

  EXPECT_EXIT(RunDecodeAll(game_root()), testing::ExitedWithCode(0), "");
  // The dump folder may be absent or present and empty; both mean that nothing was dumped.
  EXPECT_FALSE(fs::exists(scratch_.analysis()) && !fs::is_empty(scratch_.analysis()));
}

// The folder names as the game data spells them, and in other cases.
class DecodeAllFolderTest : public DecodeAllModeTest,
                            public testing::WithParamInterface<const char*> {};

TEST_P(DecodeAllFolderTest, DumpsEveryImageAndEndsWithZero) {
  for (const auto& m : ValidModules()) {
    WriteFile(game_root() / GetParam() / m.name, ImageFile(m.description));
  }
  EXPECT_EXIT(RunDecodeAll(game_root()), testing::ExitedWithCode(0),
              "Decoded alpha\\.dll\\.xex for local analysis.*"
              "Decoded beta\\.dll\\.xex for local analysis.*"
              "Decoded gamma\\.dll\\.xex for local analysis");
  for (const auto& m : ValidModules()) {
    SCOPED_TRACE(m.name);
    // Alpha and beta share the base 0x88000000. Beta's dump matching beta's own 0x5000 bytes shows
    // that alpha was out of the way when beta was loaded.
    Bytes dump = ReadAll(scratch_.analysis() / (m.name + ".memory.bin"));
    EXPECT_EQ(dump.size(), m.description.image_size);
    EXPECT_TRUE(dump == ImageBytes(m.description));
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, DecodeAllFolderTest,
                         testing::Values("Media/Managed", "media/MANAGED", "MEDIA/managed"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // A GoogleTest name may not contain a slash, so "media/MANAGED" becomes
                           // "media_MANAGED". The three results differ only in case, which is
                           // enough to keep the names unique.
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

struct CorruptCase {
  const char* label;
  // A plain function pointer; the lambdas in the list below convert to it because they capture
  // nothing. Each turns the valid description into the damaged file's bytes.
  Bytes (*damage)(const rex::xex_writer::ImageDescription&);
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.label; }

class DecodeAllCorruptTest : public DecodeAllModeTest,
                             public testing::WithParamInterface<CorruptCase> {};

TEST_P(DecodeAllCorruptTest, ImageThatCannotBeDecodedEndsWithTwo) {
  const auto modules = ValidModules();
  const fs::path managed = game_root() / "Media" / "Managed";
  WriteFile(managed / modules[0].name, ImageFile(modules[0].description));
  // The damaged file sits between two good ones, so the test sees both sides: alpha is decoded and
  // dumped, beta ends the process with 2, and gamma is never reached.
  WriteFile(managed / modules[1].name, GetParam().damage(modules[1].description));
  WriteFile(managed / modules[2].name, ImageFile(modules[2].description));

  EXPECT_EXIT(RunDecodeAll(game_root()), testing::ExitedWithCode(2),
              "Decoded alpha\\.dll\\.xex for local analysis.*"
              "Analysis could not decode beta\\.dll\\.xex");
  // What was decoded before the damaged file keeps its dump; nothing after it is decoded.
  EXPECT_TRUE(ReadAll(scratch_.analysis() / "alpha.dll.xex.memory.bin") ==
              ImageBytes(modules[0].description));
  EXPECT_FALSE(fs::exists(scratch_.analysis() / "beta.dll.xex.memory.bin"));
  EXPECT_FALSE(fs::exists(scratch_.analysis() / "gamma.dll.xex.memory.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DecodeAllCorruptTest,
    testing::Values(
        CorruptCase{"BadMagic",
                    [](const rex::xex_writer::ImageDescription& d) {
                      // Everything but the magic stays valid, so the refusal can be put down to
                      // that one field.
                      auto image = rex::xex_writer::BuildImage(d);
                      image.magic = 0x12345678;
                      return rex::xex_writer::SerializeImage(image);
                    }},
        CorruptCase{"CutShort",
                    [](const rex::xex_writer::ImageDescription& d) {
                      Bytes bytes = ImageFile(d);
                      bytes.resize(bytes.size() / 2);
                      return bytes;
                    }},
        CorruptCase{"EmptyFile", [](const rex::xex_writer::ImageDescription&) { return Bytes{}; }}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.label); });

TEST_F(DecodeAllModeTest, AFolderNamedAsAnImageCannotBeDecodedAndEndsWithTwo) {
  const auto modules = ValidModules();
  const fs::path managed = game_root() / "Media" / "Managed";
  WriteFile(managed / modules[0].name, ImageFile(modules[0].description));
  // WriteFile creates the parent folders, so this makes "beta.dll.xex" a folder with a file in it.
  // Its name has the right extension, and it must count as an image that cannot be decoded instead
  // of being passed over.
  WriteFile(managed / modules[1].name / "inner.bin", Bytes{1, 2, 3});
  WriteFile(managed / modules[2].name, ImageFile(modules[2].description));

  EXPECT_EXIT(RunDecodeAll(game_root()), testing::ExitedWithCode(2),
              "Decoded alpha\\.dll\\.xex for local analysis.*"
              "Analysis could not decode beta\\.dll\\.xex");
  EXPECT_FALSE(fs::exists(scratch_.analysis() / "gamma.dll.xex.memory.bin"));
}

TEST_F(DecodeAllModeTest, MissingFolderEndsWithTwo) {
  // "Media" exists and "Managed" does not, so the search fails at the second step. The code is the
  // same as for a damaged image; the message is what tells the two apart.
  fs::create_directories(game_root() / "Media");
  EXPECT_EXIT(RunDecodeAll(game_root()), testing::ExitedWithCode(2), "Analysis cannot list");
}

}  // namespace
