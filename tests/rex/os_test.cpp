/*
 * Checks the operating-system layer: memory and its protection, loaded modules, registered
 * resources and the process itself. The memory tests mostly take fresh pages from Pages and use
 * ReadOwnMemory as a probe, since it answers an unreadable page with a short count instead of a
 * crash. The module tests look at the runtime library and the test program, both already loaded,
 * and compare several answers with what dladdr reports. Registered resources outlast a test, so
 * the two resource tests use different ids.
 */
#include "rex/os.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using rex::os::Protection;

constexpr char kRuntimeLibrary[] = "librexruntime.so";
// The mangled form of a C++ function, since exports are looked up by symbol name. A change to the
// function's name or parameters changes this string as well.
constexpr char kTableExport[] =
    "_ZN3rex7runtime18FunctionDispatcher23InitializeFunctionTableEjjjjb";

// Pages of fresh read-write memory, given back when the test ends.
class Pages {
 public:
  explicit Pages(size_t count)
      : size_(count * Page()), base_(static_cast<uint8_t*>(rex::os::AllocateMemory(size_))) {}
  ~Pages() { rex::os::FreeMemory(base_, size_); }
  uint8_t* page(size_t n) const { return base_ + n * Page(); }
  uint8_t* base() const { return base_; }
  size_t size() const { return size_; }
  // Fixed at 4096; the offsets and counts in the tests hold when this is also the host's page
  // size.
  static size_t Page() { return 4096; }

 private:
  // Must stay declared before base_: members are initialized in this order, and the initializer of
  // base_ reads size_.
  size_t size_;
  uint8_t* base_;
};

// Gives the path of the program or library that contains the address, or an empty string when
// dladdr finds none. The address of a function in this file leads to the test program, that of a
// rex::os function to the runtime library.
std::string PathOfLoadedObject(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

// --- memory ---

TEST(OsMemory, AllocatesCommittedZeroedReadWriteMemory) {
  Pages pages(3);
  ASSERT_NE(pages.base(), nullptr);
  for (size_t i = 0; i < pages.size(); i += 512) EXPECT_EQ(pages.base()[i], 0) << i;
  std::memset(pages.base(), 0xA5, pages.size());
  EXPECT_EQ(pages.page(2)[Pages::Page() - 1], 0xA5);
  EXPECT_EQ(rex::os::AllocateMemory(0), nullptr);
}

TEST(OsMemory, ReadOwnMemoryReturnsTheReadablePrefix) {
  Pages pages(3);
  ASSERT_NE(pages.base(), nullptr);
  // Multiplying by 7 gives 256 different values before the pattern repeats, so data from a
  // slightly wrong offset does not match.
  for (size_t i = 0; i < pages.size(); ++i) pages.base()[i] = static_cast<uint8_t>(i * 7);
  // Makes a hole between two readable pages. A read must stop there even though readable bytes
  // follow.
  ASSERT_TRUE(rex::os::ProtectMemory(pages.page(1), Pages::Page(), Protection::kNoAccess));

  const size_t page = Pages::Page();
  // The readable count is the distance to the hole. From 10 bytes before page 1 it is 10; from
  // offset 100 it is 4096 - 100 = 3996, although two pages were asked for.
  struct Case {
    const char* name;
    size_t offset;  // from the first page
    size_t size;
    size_t readable;
  } cases[] = {
      {"inside the first page", 16, 100, 100},
      {"the whole first page", 0, page, page},
      {"into the unreadable page", page - 10, 100, 10},
      {"across the unreadable page", 100, 2 * page, page - 100},
      {"starting in the unreadable page", page + 1, 10, 0},
      {"the readable third page", 2 * page, page, page},
      {"nothing", 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra byte is a guard: the slot right after the readable prefix exists even for a full
    // read and for size 0, and must still hold 0xEE.
    std::vector<uint8_t> buffer(c.size + 1, 0xEE);
    EXPECT_EQ(rex::os::ReadOwnMemory(pages.base() + c.offset, buffer.data(), c.size), c.readable);
    for (size_t i = 0; i < c.readable; ++i) {
      ASSERT_EQ(buffer[i], static_cast<uint8_t>((c.offset + i) * 7)) << i;
    }
    EXPECT_EQ(buffer[c.readable], 0xEE) << "wrote past the readable prefix";
  }
}

TEST(OsMemory, ReadOwnMemoryOfUnmappedAddressesReadsNothing) {
  uint8_t byte = 0;
  EXPECT_EQ(rex::os::ReadOwnMemory(nullptr, &byte, 1), 0u);
  EXPECT_EQ(rex::os::ReadOwnMemory(reinterpret_cast<const void*>(uintptr_t{0x10}), &byte, 1), 0u);
}

TEST(OsMemory, ReadOwnMemorySpansManyPages) {
  // More pages than one system call takes at a time.
  Pages pages(600);
  ASSERT_NE(pages.base(), nullptr);
  // The first byte of a page is its page number cut to 8 bits, so page 300 holds 300 - 256 = 44.
  // That shows that bytes from far into the range land at the right place in the buffer.
  for (size_t i = 0; i < pages.size(); i += 4096) pages.base()[i] = static_cast<uint8_t>(i >> 12);
  // Pages 0 to 449 stay readable, so the prefix is 450 * 4096 = 1843200 bytes and has to be added
  // up across several system calls.
  ASSERT_TRUE(rex::os::ProtectMemory(pages.page(450), Pages::Page(), Protection::kNoAccess));
  std::vector<uint8_t> buffer(pages.size());
  EXPECT_EQ(rex::os::ReadOwnMemory(pages.base(), buffer.data(), buffer.size()),
            450 * Pages::Page());
  EXPECT_EQ(buffer[300 * Pages::Page()], static_cast<uint8_t>(300));
}

TEST(OsMemory, ProtectionChangesReportThePreviousProtection) {
  Pages pages(2);
  ASSERT_NE(pages.base(), nullptr);
  const Protection sequence[] = {Protection::kReadOnly, Protection::kExecuteRead,
                                 Protection::kExecuteReadWrite, Protection::kNoAccess,
                                 Protection::kReadWrite};
  // Links the steps: after a change, the protection just set is what the next call must report as
  // the previous one.
  Protection expected_previous = Protection::kReadWrite;  // as allocated
  for (Protection next : sequence) {
    Protection previous = Protection::kNoAccess;
    // Neither the address nor the length is a multiple of the page size; the call has to widen the
    // range to the whole page itself.
    ASSERT_TRUE(rex::os::ProtectMemory(pages.base() + 5, 10, next, &previous)) << int(next);
    EXPECT_EQ(previous, expected_previous) << "changing to " << int(next);
    expected_previous = next;
  }
}

TEST(OsMemory, ProtectionCoversEveryPageOfTheRange) {
  Pages pages(3);
  ASSERT_NE(pages.base(), nullptr);
  // Four bytes that straddle the first two pages.
  ASSERT_TRUE(rex::os::ProtectMemory(pages.page(1) - 2, 4, Protection::kNoAccess));
  uint8_t byte = 0;
  // Probes the far ends of the two touched pages. They are unreadable too, because protection
  // applies to whole pages, while page 2 keeps its access.
  EXPECT_EQ(rex::os::ReadOwnMemory(pages.page(0), &byte, 1), 0u);
  EXPECT_EQ(rex::os::ReadOwnMemory(pages.page(1) + Pages::Page() - 1, &byte, 1), 0u);
  EXPECT_EQ(rex::os::ReadOwnMemory(pages.page(2), &byte, 1), 1u);

  ASSERT_TRUE(rex::os::ProtectMemory(pages.page(0), Pages::Page() * 2, Protection::kReadOnly));
  EXPECT_EQ(rex::os::ReadOwnMemory(pages.page(1), &byte, 1), 1u);
}

TEST(OsMemory, ProtectionReportsLibraryCodeAsExecuteRead) {
  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(kRuntimeLibrary);
  ASSERT_TRUE(runtime);
  void* entry = rex::os::GetExport(runtime, kTableExport);
  ASSERT_NE(entry, nullptr);
  Protection previous = Protection::kNoAccess;
  // Asks for the protection the code already has, so the library in use is not disturbed. This
  // memory was mapped by the loader and not by AllocateMemory, and its previous protection must be
  // reported all the same.
  ASSERT_TRUE(rex::os::ProtectMemory(entry, 1, Protection::kExecuteRead, &previous));
  EXPECT_EQ(previous, Protection::kExecuteRead);
}

TEST(OsMemory, ProtectionOfUnmappedMemoryFails) {
  void* unmapped = nullptr;
  {
    // The inner scope gives the page back before the call, so the address was once valid but is
    // now unmapped.
    Pages pages(1);
    unmapped = pages.base();
  }
  Protection previous = Protection::kNoAccess;
  EXPECT_FALSE(rex::os::ProtectMemory(unmapped, 1, Protection::kReadWrite, &previous));
  EXPECT_FALSE(rex::os::ProtectMemory(nullptr, 1, Protection::kReadWrite));
}

TEST(OsMemory, WrittenCodeRunsAfterProtectionAndFlush) {
  Pages pages(1);
  ASSERT_NE(pages.base(), nullptr);
  // mov eax, 0x2A; ret
  const uint8_t code[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};
  // The order matters: the bytes go in while the page is writable, then it becomes executable and
  // loses write access, then the instruction cache is flushed, and the call comes last.
  std::memcpy(pages.base(), code, sizeof(code));
  ASSERT_TRUE(rex::os::ProtectMemory(pages.base(), sizeof(code), Protection::kExecuteRead));
  rex::os::FlushInstructionCache(pages.base(), sizeof(code));
  auto function = reinterpret_cast<int (*)()>(pages.base());
  EXPECT_EQ(function(), 0x2A);
}

// --- modules ---

TEST(OsModules, FindsTheLoadedRuntimeLibraryByFileName) {
  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(kRuntimeLibrary);
  ASSERT_TRUE(runtime);
  EXPECT_TRUE(rex::os::IsModuleLoaded(kRuntimeLibrary));

  // The load base is where the loader mapped the library: the base dladdr reports for its code.
  Dl_info info{};
  // FindLoadedModule is itself code of the runtime library, so its address serves as a sample for
  // dladdr.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&rex::os::FindLoadedModule), &info), 0);
  EXPECT_EQ(runtime.load_base, reinterpret_cast<uintptr_t>(info.dli_fbase));
}

TEST(OsModules, MatchesOnlyTheWholeFileName) {
  // Near misses of the real name: prefix or suffix left out, a version added, other letter case. A
  // search by substring or without regard to case would accept some of them.
  const char* names[] = {"rexruntime.so",    "librexruntime",      "librexruntime.so.1",
                         "LIBREXRUNTIME.SO", "no-such-library.so", ""};
  for (const char* name : names) {
    EXPECT_FALSE(rex::os::FindLoadedModule(name)) << name;
    EXPECT_FALSE(rex::os::IsModuleLoaded(name)) << name;
  }
}

TEST(OsModules, FindsTheMainProgramByItsFileName) {
  const std::string path = PathOfLoadedObject(reinterpret_cast<void*>(&PathOfLoadedObject));
  ASSERT_FALSE(path.empty());
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string file_name = path.substr(path.rfind('/') + 1);
  rex::os::ModuleHandle program = rex::os::FindLoadedModule(file_name);
  ASSERT_TRUE(program) << file_name;
  EXPECT_FALSE(rex::os::ModuleBuildId(program).empty());
}

TEST(OsModules, ExportsAreTheModulesOwnDefinitions) {
  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(kRuntimeLibrary);
  ASSERT_TRUE(runtime);
  void* entry = rex::os::GetExport(runtime, kTableExport);
  ASSERT_NE(entry, nullptr);
  // Both addresses must lie in the same object, which shows that the symbol came from the runtime
  // library itself.
  EXPECT_EQ(PathOfLoadedObject(entry),
            PathOfLoadedObject(reinterpret_cast<void*>(&rex::os::GetExport)));
  EXPECT_GT(reinterpret_cast<uintptr_t>(entry), runtime.load_base);

  // Defined by a library the runtime depends on, not by the runtime.
  EXPECT_EQ(rex::os::GetExport(runtime, "memcpy"), nullptr);
  EXPECT_EQ(rex::os::GetExport(runtime, "no_such_export"), nullptr);
  // An empty handle gives null instead of starting a search through the other loaded modules.
  EXPECT_EQ(rex::os::GetExport(rex::os::ModuleHandle{}, kTableExport), nullptr);
}

TEST(OsModules, BuildIdIsTheLinkersNote) {
  rex::os::ModuleHandle runtime = rex::os::FindLoadedModule(kRuntimeLibrary);
  ASSERT_TRUE(runtime);
  const std::vector<uint8_t> id = rex::os::ModuleBuildId(runtime);
  // A SHA-1 digest has 160 bits, which makes 20 bytes.
  EXPECT_EQ(id.size(), 20u) << "the runtime is linked with a SHA-1 build id";
  EXPECT_EQ(rex::os::ModuleBuildId(runtime), id);

  const std::string path = PathOfLoadedObject(reinterpret_cast<void*>(&PathOfLoadedObject));
  rex::os::ModuleHandle program = rex::os::FindLoadedModule(path.substr(path.rfind('/') + 1));
  ASSERT_TRUE(program);
  // Program and library are linked separately. Equal ids would mean that the lookup ignores which
  // module the handle names.
  EXPECT_NE(rex::os::ModuleBuildId(program), id);
  EXPECT_TRUE(rex::os::ModuleBuildId(rex::os::ModuleHandle{}).empty());
}

TEST(OsModules, LoadModuleOfALoadedLibraryGivesTheSameModule) {
  const std::string path = PathOfLoadedObject(reinterpret_cast<void*>(&rex::os::LoadModule));
  ASSERT_FALSE(path.empty());
  std::string error;
  rex::os::ModuleHandle loaded = rex::os::LoadModule(path, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded.load_base, rex::os::FindLoadedModule(kRuntimeLibrary).load_base);
  EXPECT_NE(rex::os::GetExport(loaded, kTableExport), nullptr);
  // Gives back the reference LoadModule added and clears the caller's handle. The library stays
  // mapped because the program holds it too.
  rex::os::UnloadModule(loaded);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(rex::os::IsModuleLoaded(kRuntimeLibrary)) << "still held by the test program";
}

TEST(OsModules, LoadModuleReportsFailure) {
  std::string error;
  rex::os::ModuleHandle missing = rex::os::LoadModule("/nonexistent/libnothing.so", &error);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.load_base, 0u);
  EXPECT_THAT(error, testing::HasSubstr("libnothing.so"));
  // The error text is optional; leaving the argument out must work for a failing load as well.
  EXPECT_FALSE(rex::os::LoadModule("/nonexistent/libnothing.so"));
}

// --- resources ---

TEST(OsResources, RegisteredResourcesAreFoundByTypeAndId) {
  // These arrays are static because FindResource hands back the registered address itself, as the
  // comparisons of data() show, so the bytes must live as long as the registration.
  static const uint8_t first[] = {1, 2, 3, 4};
  static const uint8_t second[] = {9, 8};
  static const uint8_t other[] = {7};
  ASSERT_TRUE(
      rex::os::RegisterResource({rex::os::kResourceTypeRcData, 61001, first, sizeof(first)}));
  ASSERT_TRUE(
      rex::os::RegisterResource({rex::os::kResourceTypeRcData, 61002, second, sizeof(second)}));
  // Same id as the first resource but another type: the key is the pair of both.
  ASSERT_TRUE(rex::os::RegisterResource({3, 61001, other, sizeof(other)}));

  struct Case {
    uint32_t type, id;
    const uint8_t* data;
    size_t size;
  } cases[] = {{rex::os::kResourceTypeRcData, 61001, first, sizeof(first)},
               {rex::os::kResourceTypeRcData, 61002, second, sizeof(second)},
               {3, 61001, other, sizeof(other)},
               {rex::os::kResourceTypeRcData, 61003, nullptr, 0},
               {4, 61001, nullptr, 0}};
  for (const auto& c : cases) {
    auto found = rex::os::FindResource(c.type, c.id);
    EXPECT_EQ(found.data(), c.data) << c.type << "/" << c.id;
    EXPECT_EQ(found.size(), c.size) << c.type << "/" << c.id;
  }
}

TEST(OsResources, TheFirstRegistrationOfAnIdWins) {
  static const uint8_t first[] = {1};
  static const uint8_t later[] = {2, 2};
  ASSERT_TRUE(
      rex::os::RegisterResource({rex::os::kResourceTypeRcData, 61010, first, sizeof(first)}));
  // A second registration is refused and leaves the first in place, even though its data and size
  // differ.
  EXPECT_FALSE(
      rex::os::RegisterResource({rex::os::kResourceTypeRcData, 61010, later, sizeof(later)}));
  EXPECT_EQ(rex::os::FindResource(rex::os::kResourceTypeRcData, 61010).data(), first);
  // A null pointer with a size other than zero is refused, and the id stays unregistered.
  EXPECT_FALSE(rex::os::RegisterResource({rex::os::kResourceTypeRcData, 61011, nullptr, 5}));
  EXPECT_TRUE(rex::os::FindResource(rex::os::kResourceTypeRcData, 61011).empty());
}

// --- process ---

TEST(OsProcess, MemoryCountersFollowCommittedMemory) {
  rex::os::ProcessMemoryCounters before;
  ASSERT_TRUE(rex::os::GetProcessMemoryCounters(&before));
  EXPECT_GT(before.working_set_bytes, 0u);
  EXPECT_GT(before.private_commit_bytes, 0u);

  // 64 MiB, large enough to stand out from the small allocations the process makes between two
  // samples.
  constexpr size_t kSize = 64u << 20;
  {
    Pages pages(kSize / Pages::Page());
    ASSERT_NE(pages.base(), nullptr);
    // Writing to the pages makes them resident; untouched pages would count as committed but not
    // as part of the working set.
    std::memset(pages.base(), 1, pages.size());
    rex::os::ProcessMemoryCounters during;
    ASSERT_TRUE(rex::os::GetProcessMemoryCounters(&during));
    // A tenth of slack on the working set, since the system decides which pages stay resident. The
    // commit below must grow by the full size.
    EXPECT_GE(during.working_set_bytes, before.working_set_bytes + kSize * 9 / 10);
    EXPECT_GE(during.private_commit_bytes, before.private_commit_bytes + kSize);

    // Without access rights the pages are no longer committed.
    ASSERT_TRUE(rex::os::ProtectMemory(pages.base(), pages.size(), Protection::kNoAccess));
    rex::os::ProcessMemoryCounters reserved;
    ASSERT_TRUE(rex::os::GetProcessMemoryCounters(&reserved));
    // One MiB of slack covers other allocations made between the two samples.
    EXPECT_LE(reserved.private_commit_bytes + kSize, during.private_commit_bytes + (1u << 20));
  }
  EXPECT_FALSE(rex::os::GetProcessMemoryCounters(nullptr));
}

TEST(OsProcessDeathTest, ExitProcessNowEndsAtOnceWithTheCode) {
  // The threadsafe style starts the test program anew for the child. There an exit handler is
  // registered that would print a line; exit code 7 without that line shows that the process ended
  // without running its handlers.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
        rex::os::ExitProcessNow(7);
      },
      testing::ExitedWithCode(7), testing::Not(testing::HasSubstr("exit handlers ran")));
}

}  // namespace
