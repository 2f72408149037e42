// The scripting runtime's export resolver: the module-definition grammar, the data-symbol names,
// the file names, the hook over the console's export lookup (thunk replacement, pass-through,
// definitions read once, the once-per-module dump, concurrent lookups), and the boot of the
// scripting runtime with and without it.

#include "mono_exports.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console_image.h"
#include "player/console_functions.h"
#include "player/scripting/scripting_runtime.h"
#include "rex/filesystem.h"
#include "rex/memory.h"
#include "rex/module.h"
#include "rex/runtime.h"
#include "rex/runtime/function_dispatcher.h"
#include "rex/runtime/xex_module.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xmodule.h"
#include "support/log_capture.h"
#include "support/script_fixture.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xw = rex::xex_writer;
using Bytes = std::vector<uint8_t>;
using testing_support::LogCapture;

// Tests an export resolver that stands in front of the console's export lookup and replaces thunks
// of data symbols with raw addresses. The parsing and naming functions are checked with tables
// first, then the hook on a small runtime, then the boot of the scripting runtime.
// ExportResolverTest writes module images and definition files into a scratch tree and compares
// Lookup, which goes through the hook, with Translation, which does not. The resolver remembers
// what it has read and dumped, so the fixtures here reset it before and after a test.
fs::path TestBinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A file that cannot be opened gives an empty vector, so a missing dump shows up in the callers as
// a wrong size rather than as an exception.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- the module-definition grammar -----------------------------------------------------------

struct GrammarCase {
  const char* label;
  const char* text;
  // Compared as a whole table, so an entry too many fails a case just as a missing one does.
  OrdinalTable expected;
};

TEST(ModuleDefinition, ReadsNamesByOrdinalLineByLine) {
  const GrammarCase cases[] = {
      {"the EXPORTS line is ignored, DATA too", "EXPORTS\n    mono_aot_file_info @5 DATA\n",
       {{5, "mono_aot_file_info"}}},
      {"the first name of an ordinal wins", "first @3\nsecond @3\nthird @4\n",
       {{3, "first"}, {4, "third"}}},
      {"the same ordinal through its low 16 bits", "first @7\nsecond @65543\n", {{7, "first"}}},
      {"a _p name", "module_info_p @9 DATA\n", {{9, "module_info_p"}}},
      {"low 16 bits", "wrapped @65543\n", {{7, "wrapped"}}},
      {"reading stops at the first non-digit", "a @12x\nb @3@4\n", {{12, "a"}, {3, "b"}}},
      {"a sign", "plus @+6\nminus @-1\n", {{6, "plus"}, {0xFFFF, "minus"}}},
      {"the largest 32-bit number", "top @4294967295\n", {{0xFFFF, "top"}}},
      {"tabs, carriage returns, leading blanks", "\t name\t@8\r\n  other  @9  \r\n",
       {{8, "name"}, {9, "other"}}},
      {"no line feed after the last line", "last @2", {{2, "last"}}},
      {"fewer than two tokens", "lonely\n\n   \n@5\n", {}},
      {"a second token without @", "LIBRARY ZandrelRecomp_mscorlib_dll\nname 5 @6\nx DATA @7\n",
       {}},
      {"bad numbers skip their line, the rest is read",
       "a @\nb @x5\nc @-\nd @4294967296\ne @99999999999\nf @ 5\ngood @11\n", {{11, "good"}}},
      {"a bad number does not claim the ordinal", "bad @4294967296\ngood @0\n", {{0, "good"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Ordinals are folded to 16 bits before the first-name rule applies: 65543 is 65536 + 7, so
    // "second @65543" meets the ordinal 7 that "first" already holds and is dropped.
    EXPECT_EQ(ParseModuleDefinition(c.text), c.expected);
  }
}

TEST(ModuleDefinition, ABadNumberIsReportedWithItsLine) {
  LogCapture log;
  const OrdinalTable table = ParseModuleDefinition("EXPORTS\nok @1\nbroken @x\n", "test.def");
  EXPECT_EQ(table, (OrdinalTable{{1, "ok"}}));
  EXPECT_TRUE(log.contains("Module definition test.def line 3: ordinal field '@x' of broken is "
                           "not a number; line skipped"))
      << testing::PrintToString(log.lines());
}

TEST(ModuleDefinition, OrdinalFields) {
  const struct {
    const char* field;
    std::optional<uint16_t> ordinal;
  } cases[] = {
      {"@0", 0},          {"@5", 5},           {"@65535", 0xFFFF},       {"@65536", 0},
      {"@65543", 7},      {"@+5", 5},          {"@-1", 0xFFFF},          {"@-65536", 0},
      {"@007", 7},        {"@12abc", 12},      {"@4294967295", 0xFFFF},  {"@-4294967295", 1},
      {"@ 5", 5},         {"@\t-2", 0xFFFE},   {"@", std::nullopt},      {"@x", std::nullopt},
      {"@+", std::nullopt}, {"@-x", std::nullopt}, {"@4294967296", std::nullopt},
      {"@+-5", std::nullopt}, {"5", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // The number is read as 32 bits with an optional sign, then cut to 16. For "@-4294967295" the
    // negation wraps to 1; "@4294967296" does not fit and gives nothing. "@ 5" is accepted here,
    // yet "f @ 5" in a definition file is not, because splitting at blanks leaves "@" alone as the
    // field.
    EXPECT_EQ(ParseOrdinalField(c.field), c.ordinal) << "'" << c.field << "'";
  }
}

// --- data-symbol names ---------------------------------------------------------------------------

TEST(AotDataSymbols, TheTwentyFiveNamesAndThePSuffix) {
  const char* const kNames[] = {
      "methods", "methods_end", "code_offsets", "method_info_offsets", "extra_method_table",
      "extra_method_info_offsets", "specific_trampolines", "static_rgctx_trampolines",
      "imt_thunks", "class_name_table", "got_info_offsets", "ex_info_offsets", "unwind_info",
      "class_info_offsets", "plt", "plt_end", "mono_image_table", "mono_aot_got_addr",
      "mono_aot_file_info", "blob", "mono_assembly_guid", "mono_aot_version",
      "mono_runtime_version", "mem_end", "mono_aot_opt_flags"};
  for (const char* name : kNames) EXPECT_TRUE(IsAotDataSymbol(name)) << name;

  const struct {
    const char* name;
    bool data;
  } cases[] = {
      {"_p", true},          {"x_p", true},           {"mono_aot_file_info_p", true},
      {"p", false},          {"_", false},            {"", false},
      {"_P", false},         {"x_pp", false},         {"Methods", false},
      {"methods ", false},   {"blobs", false},        {"aot_module_init", false},
      {"mono_aot_file_inf", false}, {"ReXModule_Register", false},
  };
  // The match is exact and case-sensitive apart from the suffix rule. "_p" alone satisfies the
  // suffix, while "p", "_P" and "x_pp" do not end in it.
  for (const auto& c : cases) EXPECT_EQ(IsAotDataSymbol(c.name), c.data) << "'" << c.name << "'";
}

// --- file names ----------------------------------------------------------------------------------

TEST(ModuleFiles, DefinitionAndDumpNamesFollowTheModulesFileName) {
  // The folder is cut at either kind of slash. The definition name replaces the last extension, so
  // "mscorlib.dll.xex" keeps its ".dll", while the dump name is appended to the full file name.
  const struct {
    const char* module;
    const char* definition;
    const char* dump;
  } cases[] = {
      {"assembly-csharp.dll.xex", "assembly-csharp.dll.def", "assembly-csharp.dll.xex.memory.bin"},
      {"media\\managed\\mscorlib.dll.xex", "mscorlib.dll.def", "mscorlib.dll.xex.memory.bin"},
      {"game:/media/managed/System.Xml.dll.xex", "System.Xml.dll.def",
       "System.Xml.dll.xex.memory.bin"},
      {"dir\\sub/boo.lang.dll.xex", "boo.lang.dll.def", "boo.lang.dll.xex.memory.bin"},
      {"noextension", "noextension.def", "noextension.memory.bin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModuleDefinitionFileName(c.module), c.definition) << c.module;
    EXPECT_EQ(ModuleDumpFileName(c.module), c.dump) << c.module;
  }
}

// --- the game data's definition files ------------------------------------------------------------

// Each managed module's definition file names exactly its image's data exports as data symbols,
// the AOT file info and identity record at the ordinals the scripting runtime asks for.
TEST(ModuleFiles, EachManagedModulesDefinitionMatchesItsImage) {
  const fs::path folder = fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Managed";
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".xex") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream def(folder / ModuleDefinitionFileName(name), std::ios::binary);
    ASSERT_TRUE(def);
    const OrdinalTable table = ParseModuleDefinition(
        std::string(std::istreambuf_iterator<char>(def), std::istreambuf_iterator<char>()));
    // at() throws when the ordinal is absent, which fails the test as well.
    EXPECT_EQ(table.at(scripting::kAotFileInfoOrdinal), "mono_aot_file_info");
    EXPECT_EQ(table.at(scripting::kAssemblyGuidOrdinal), "mono_assembly_guid");

    // A new memory for each module, so nothing loaded for one image can answer for the next.
    rex::memory::Memory memory;
    ASSERT_TRUE(memory.Initialize());
    rex::runtime::XexModule image(&memory);
    const Bytes bytes = ReadAll(entry.path());
    ASSERT_TRUE(image.Load(name, "", bytes.data(), bytes.size()));
    size_t functions = 0;
    for (const auto& [ordinal, export_name] : table) {
      EXPECT_NE(image.GetProcAddressByOrdinal(ordinal), 0u) << export_name;
      // Checked in both directions: a data name on a code export fails, and so does a code name on
      // a data export. The resolver decides by name, so a mismatch here would make it return the
      // wrong kind of address.
      EXPECT_EQ(IsAotDataSymbol(export_name), image.IsDataExport(ordinal)) << export_name;
      functions += IsAotDataSymbol(export_name) ? 0 : 1;
    }
    // Every ordinal of the table was found in the image above, so equal counts mean that neither
    // side has an export the other lacks.
    EXPECT_EQ(table.size(), image.exports().size());
    EXPECT_GE(functions, 1u);
    ++count;
  }
  // Without the count, a folder holding no images would pass with nothing checked.
  EXPECT_EQ(count, 13u);
}

// --- the hook, on a runtime of its own -----------------------------------------------------------

void WriteText(const fs::path& path, const std::string& text) {
  // Missing parent folders are made and an existing file is replaced. The stream is a temporary,
  // so the text is flushed and closed when the statement ends and a lookup right after it reads
  // the complete file.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A stand-in module image: code range [base + 0x4000, + 0x2000), a code export (1) and four data
// exports (3, 4, 6, 9) whose thunks, when the image has them, follow at base + 0x5F00 in
// ascending ordinal order.
struct TestModule {
  std::string name;
  uint32_t base;
  // When false, the image is written without thunks and the console's lookup itself returns the
  // raw address.
  bool thunks = true;

  static constexpr uint32_t kCodeOffset = 0x4000;
  static constexpr uint32_t kCodeSize = 0x2000;
  // Inside the code range, which ends at 0x6000: four thunks of 16 bytes reach 0x5F40.
  static constexpr uint32_t kThunkOffset = 0x5F00;
  uint32_t code_base() const { return base + kCodeOffset; }
  // The address the image's export table holds, or 0 for an ordinal the module does not export.
  // With base 0x88000000, raw(3) is 0x88000100.
  uint32_t raw(uint16_t ordinal) const {
    switch (ordinal) {
      case 1: return base + kCodeOffset + 0x100;
      case 3: return base + 0x100;
      case 4: return base + 0x140;
      case 6: return base + 0x180;
      case 9: return base + 0x1C0;
    }
    return 0;
  }
  // The position depends on the rank among the data exports, not on the ordinal itself: with base
  // 0x88000000, ordinal 6 is third and its thunk is at 0x88005F00 + 32 = 0x88005F20. This list
  // must stay in step with data_exports in Description, or the expected addresses no longer match
  // the written image. Ordinals without a thunk give 0.
  uint32_t thunk(uint16_t ordinal) const {
    const uint16_t data[] = {3, 4, 6, 9};
    for (uint32_t i = 0; i < 4; ++i) {
      if (data[i] == ordinal) return base + kThunkOffset + 16 * i;
    }
    return 0;
  }
  xw::ImageDescription Description() const {
    xw::ImageDescription d;
    d.image_base = base;
    // The tests place their modules 0x10000 apart, so images of this size do not overlap.
    d.image_size = 0x8000;
    d.code_base = code_base();
    d.code_size = kCodeSize;
    for (uint16_t ordinal : {1, 3, 4, 6, 9}) d.exports[ordinal] = raw(ordinal);
    d.data_exports = {3, 4, 6, 9};
    if (thunks) d.export_thunks = base + kThunkOffset;
    Bytes code(0x200);
    // A pattern that changes from byte to byte, starting 1, 8, 15, so that a dump taken from the
    // wrong place or from empty memory can be told apart. It ends at offset 0x4200, well before
    // the thunks.
    for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(i * 7 + 1);
    d.data.push_back({code_base(), code});
    // These bytes sit at the raw address of ordinal 3.
    d.data.push_back({base + 0x100, {'Z', 'A', 'O', 'T'}});
    return d;
  }
};

// The definition file the hook tests give their modules.
constexpr const char* kDefinition =
    "LIBRARY test\n"
    "EXPORTS\n"
    "    aot_module_init @1\n"
    "    mono_aot_file_info @3 DATA\n"
    "    not_a_data_name @4\n"
    "    module_info_p @9 DATA\n"
    "    blob @20 DATA\n";

// Gives a test its own scratch tree and a runtime whose function table holds just the resolver
// hook. The executable folder is root/bin; definition files are read from root/assets and dumps
// written to root/analysis, both beside it.
class ExportResolverTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_exe_folder_ = rex::filesystem::GetExecutableFolder();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name make the folder unique, so tests do not see one another's definition
    // files or dumps.
    root_ = TestBinaryFolder() / "mono-exports-scratch" /
            (std::string(info->test_suite_name()) + "." + info->name());
    // Leftovers of an interrupted run go first, since an old dump would upset the checks on
    // whether a dump exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(game() / "Media" / "Managed");
    rex::filesystem::SetExecutableFolderOverride(root_ / "bin");
    // Modules have the same names from test to test, so definitions remembered from an earlier one
    // would otherwise be used here.
    ResetAotExportResolverForTesting();

    // A console image whose function table holds the resolver hooks and nothing else.
    table_ = rex::BuildFunctionTable(ExportResolverHooks());
    rex::PPCImageInfo image{};
    // The range 0x82700000 to 0x82720000 has to contain the lookup's address, 0x827115A0, for the
    // hook to be registered in it.
    image.code_base = 0x82700000;
    image.code_size = 0x20000;
    image.image_base = 0x82700000;
    image.image_size = 0x20000;
    // The image refers to the table by pointer, which is why the table is a member and not a local
    // of SetUp.
    image.function_table = table_.data();
    rex::PathConfig paths;
    paths.game_data_root = game();
    runtime_ = std::make_unique<rex::Runtime>(paths);
    ASSERT_EQ(runtime_->Setup(image, {}), rex::X_STATUS_SUCCESS);
  }
  void TearDown() override {
    // The runtime ends first, while the function table and the folders it was set up with still
    // exist.
    runtime_.reset();
    ResetAotExportResolverForTesting();
    rex::filesystem::SetExecutableFolderOverride(previous_exe_folder_);
    // With an error code the removal cannot throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The game data root: deliberately not the assets folder the definitions are read from.
  fs::path game() const { return root_ / "game"; }
  fs::path definitions() const { return root_ / "assets" / "Media" / "Managed"; }
  fs::path analysis() const { return root_ / "analysis"; }
  uint8_t* base() const { return runtime_->virtual_membase(); }
  rex::system::KernelState& kernel() { return *runtime_->kernel_state(); }

  // Writes the module's image (and, unless told otherwise, its definition file) and loads it.
  rex::system::XModule* Load(const TestModule& m, const char* definition = kDefinition) {
    const Bytes file = xw::SerializeImage(xw::BuildImage(m.Description()));
    std::ofstream(game() / "Media" / "Managed" / m.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A null definition writes no file, which lets a test leave it out or put something else in
    // its place.
    if (definition) WriteText(definitions() / ModuleDefinitionFileName(m.name), definition);
    auto module = kernel().LoadUserModule("game:\\Media\\Managed\\" + m.name);
    // On failure the pointer returned below is null, so callers check it before they use the
    // module.
    EXPECT_TRUE(module) << m.name;
    return module.get();  // the kernel keeps its reference
  }

  // The lookup as guest code calls it: through the address's registration.
  uint32_t Lookup(uint32_t handle, uint32_t ordinal) {
    // Resolving the address rather than naming the resolver also proves that the registration
    // leads to it.
    PPCFunc* fn = rex::runtime::ResolveIndirectFunction(kConsoleExportLookup);
    EXPECT_EQ(fn, &AotExportResolver);
    if (!fn) return 0;
    PPCContext ctx{};
    // The handle goes in r3 and the ordinal in r4; the address comes back in r3, where the low 32
    // bits are the guest address.
    ctx.r3.u64 = handle;
    ctx.r4.u64 = ordinal;
    fn(ctx, base());
    return static_cast<uint32_t>(ctx.r3.u64);
  }
  // What the console's lookup alone hands out.
  uint32_t Translation(uint32_t handle, uint32_t ordinal) {
    PPCContext ctx{};
    ctx.r3.u64 = handle;
    ctx.r4.u64 = ordinal;
    // Called directly, past the function table, so the hook has no part in the answer. Tests use
    // it as the baseline for what the resolver must change or leave alone.
    __imp__sub_827115A0(ctx, base());
    return static_cast<uint32_t>(ctx.r3.u64);
  }

  // Declared ahead of the runtime, so it is constructed before it and destroyed after it.
  LogCapture log_;

 private:
  fs::path previous_exe_folder_;
  fs::path root_;
  // Must outlive runtime_, whose image points into it; members are destroyed in reverse order, so
  // it stays declared first.
  std::vector<rex::PPCFuncMapping> table_;
  std::unique_ptr<rex::Runtime> runtime_;
};

// This is the start of the line logged when a thunk is replaced. Its absence shows that an address
// was passed through and not replaced by an equal one.
bool HasThunkLine(const LogCapture& log) { return log.contains("Mono AOT data export"); }

TEST(ExportResolverHooks, TheConsoleImageBindsTheResolverAtTheLookup) {
  ASSERT_EQ(ExportResolverHooks().size(), 1u);
  EXPECT_EQ(ExportResolverHooks()[0].guest, 0x827115A0u);
  EXPECT_EQ(ExportResolverHooks()[0].host, &AotExportResolver);
  bool found = false;
  // An entry with guest address 0 ends the table.
  for (const rex::PPCFuncMapping* f = ConsoleFunctionTable(); f->guest != 0; ++f) {
    if (f->guest == 0x827115A0u) {
      EXPECT_EQ(f->host, &AotExportResolver);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(ExportResolverTest, DataSymbolsComeBackAsTheirRawAddressWithALine) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  rex::system::XModule* module = Load(m);
  ASSERT_NE(module, nullptr);
  const uint32_t handle = module->hmodule_ptr();

  // By its name (mono_aot_file_info) and by its suffix (module_info_p).
  for (uint16_t ordinal : {3, 9}) {
    SCOPED_TRACE(ordinal);
    // Establishes that the console's lookup really answers with the thunk, so the raw address
    // below can come from the resolver alone. For ordinal 9 the thunk is 0x88005F30 and the raw
    // address 0x880001C0.
    ASSERT_EQ(Translation(handle, ordinal), m.thunk(ordinal));
    log_.clear();
    EXPECT_EQ(Lookup(handle, ordinal), m.raw(ordinal));
    const char* name = ordinal == 3 ? "mono_aot_file_info" : "module_info_p";
    // The full list is compared, so a second line for one lookup would fail too.
    EXPECT_EQ(log_.matching("Mono AOT data export"),
              std::vector<std::string>{fmt::format("Mono AOT data export {}: thunk {:08X} -> "
                                                   "original {:08X}",
                                                   name, m.thunk(ordinal), m.raw(ordinal))});
  }
}

TEST_F(ExportResolverTest, EverythingElsePassesThroughUntouched) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  const TestModule plain{"plain.dll.xex", 0x88010000, /*thunks=*/false};
  const TestModule undefined{"undefined.dll.xex", 0x88020000};
  const TestModule folder{"folder.dll.xex", 0x88030000};
  rex::system::XModule* module = Load(m);
  rex::system::XModule* plain_module = Load(plain);
  rex::system::XModule* undefined_module = Load(undefined, nullptr);  // no definition file
  // A folder where the definition file should be reads as a file that cannot be opened.
  rex::system::XModule* folder_module = Load(folder, nullptr);
  fs::create_directories(definitions() / "folder.dll.def");
  ASSERT_TRUE(module && plain_module && undefined_module && folder_module);

  // A kernel module with a thunk at a data ordinal of its definition file.
  auto* kernel_module = new rex::system::XModule(
      &kernel(), rex::system::XModule::ModuleType::kKernelModule, "xboxkrnl.exe", "xboxkrnl.exe");
  // Raw address and thunk differ, and the definition file written below names ordinal 3 as data.
  // The module's kind is therefore what keeps the thunk in place.
  kernel_module->SetExport(3, 0x82710000);
  kernel_module->SetExportThunk(3, 0x82710100);
  kernel().AddModule(kernel_module);
  // Drops the reference held since construction. The module stays alive through the one the kernel
  // took in AddModule, so its handle can be used in the cases below.
  kernel_module->Release();
  WriteText(definitions() / "xboxkrnl.def", kDefinition);

  const struct {
    const char* label;
    uint32_t handle;
    uint32_t ordinal;
  } cases[] = {
      {"a code export", module->hmodule_ptr(), 1},
      {"a data export the definition file gives a code name", module->hmodule_ptr(), 4},
      {"a data export the definition file does not name", module->hmodule_ptr(), 6},
      {"a data name the module does not export (r3 = 0)", module->hmodule_ptr(), 20},
      {"a null handle", 0, 3},
      {"a handle of no module", 0x12340000, 3},
      {"a kernel module", kernel_module->hmodule_ptr(), 3},
      {"raw address equal to the result (no thunks)", plain_module->hmodule_ptr(), 3},
      {"a module without a definition file", undefined_module->hmodule_ptr(), 3},
      {"a module whose definition file is a folder", folder_module->hmodule_ptr(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The expected value is asked of the console's lookup for each case, so results of 0, thunks
    // and raw addresses are covered by the same comparison.
    const uint32_t expected = Translation(c.handle, c.ordinal);
    log_.clear();
    EXPECT_EQ(Lookup(c.handle, c.ordinal), expected);
    EXPECT_FALSE(HasThunkLine(log_)) << testing::PrintToString(log_.lines());
  }
  // The ones the translation answers with a thunk keep it.
  EXPECT_EQ(Translation(module->hmodule_ptr(), 4), m.thunk(4));
  EXPECT_EQ(Translation(kernel_module->hmodule_ptr(), 3), 0x82710100u);
  EXPECT_EQ(Translation(plain_module->hmodule_ptr(), 3), plain.raw(3));
  // Only user modules with a non-zero result were dumped.
  EXPECT_FALSE(fs::exists(analysis() / "xboxkrnl.exe.memory.bin"));
}

TEST_F(ExportResolverTest, TheUpperHalfOfR3IsKept) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  rex::system::XModule* module = Load(m);
  ASSERT_NE(module, nullptr);
  PPCContext ctx{};
  ctx.r3.u64 = module->hmodule_ptr();
  ctx.r4.u64 = 0xFFFFFFFF00000003ull;  // only the low 32 bits are the ordinal
  AotExportResolver(ctx, base());
  // Compares all 64 bits. The handle came in with a zero upper half, so the result must be
  // 0x0000000088000100; a sign-extended 0xFFFFFFFF88000100 would fail.
  EXPECT_EQ(ctx.r3.u64, uint64_t{m.raw(3)});
}

TEST_F(ExportResolverTest, TheDefinitionFileIsReadOnceAtTheFirstLookup) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  const TestModule late{"late.dll.xex", 0x88010000};
  rex::system::XModule* module = Load(m);
  rex::system::XModule* late_module = Load(late, nullptr);
  ASSERT_TRUE(module && late_module);

  // These first lookups settle what is known of both modules: alpha gets its table, late is
  // remembered as having no definition file.
  EXPECT_EQ(Lookup(module->hmodule_ptr(), 3), m.raw(3));
  EXPECT_EQ(Lookup(late_module->hmodule_ptr(), 3), late.thunk(3));
  // Later changes are not seen: the names stay as first read, the missing file stays missing.
  WriteText(definitions() / "alpha.dll.def", "EXPORTS\n    something_else @3\n    methods @4\n");
  WriteText(definitions() / "late.dll.def", kDefinition);
  // A second read would find "something_else", which is not a data symbol, and return the thunk.
  EXPECT_EQ(Lookup(module->hmodule_ptr(), 3), m.raw(3));
  // The new file calls ordinal 4 "methods", a data symbol, so a second read would return the raw
  // address here.
  EXPECT_EQ(Lookup(module->hmodule_ptr(), 4), m.thunk(4));
  // The file now exists and names ordinal 3 as data; the raw address would mean that the resolver
  // had looked for it again.
  EXPECT_EQ(Lookup(late_module->hmodule_ptr(), 3), late.thunk(3));
}

TEST_F(ExportResolverTest, EachUserModuleIsDumpedOnceAtItsFirstLookup) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  rex::system::XModule* module = Load(m);
  ASSERT_NE(module, nullptr);
  const fs::path dump = analysis() / "alpha.dll.xex.memory.bin";

  // A lookup that finds nothing does not count.
  Lookup(module->hmodule_ptr(), 20);
  EXPECT_FALSE(fs::exists(dump));

  Lookup(module->hmodule_ptr(), 1);  // any export: a code one here
  const Bytes bytes = ReadAll(dump);
  // The dump covers the code range, 0x2000 bytes, and not the whole 0x8000-byte image.
  ASSERT_EQ(bytes.size(), TestModule::kCodeSize);
  Bytes expected(TestModule::kCodeSize, 0);
  // Taken from guest memory, so thunks and zero filling are compared as the loaded image has them
  // and not as the test described them.
  std::memcpy(expected.data(), base() + m.code_base(), expected.size());
  EXPECT_EQ(bytes, expected);
  EXPECT_NE(bytes[1], 0);  // the code bytes, not an empty range

  // With the file gone, another dump would be visible as a new file.
  fs::remove(dump);
  Lookup(module->hmodule_ptr(), 3);
  Lookup(module->hmodule_ptr(), 1);
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(ExportResolverTest, ModulesOutOfTheDumpSizeRangeAreNeverDumped) {
  // User modules by hand: code ranges of 0 and of one byte more than the limit.
  const struct {
    const char* name;
    uint32_t code_size;
  } cases[] = {{"empty.dll.xex", 0}, {"huge.dll.xex", kMaxModuleDumpSize + 1}};
  // The definition files are needed for the raw address to come back, which shows that the skipped
  // dump does not stop the replacement.
  WriteText(definitions() / "empty.dll.def", kDefinition);
  WriteText(definitions() / "huge.dll.def", kDefinition);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* module = new rex::system::XModule(
        &kernel(), rex::system::XModule::ModuleType::kUserModule, c.name, c.name);
    // Sets the ranges without loading an image, which allows code sizes a real test file would not
    // have.
    module->SetImage(0x90000000, c.code_size, 0x90000000, 0x10000, 0);
    module->SetExport(3, 0x90000100);
    module->SetExportThunk(3, 0x90000200);
    kernel().AddModule(module);
    module->Release();
    // The lookup itself completes, with the raw address.
    EXPECT_EQ(Lookup(module->hmodule_ptr(), 3), 0x90000100u);
    // Asked twice, so that a skipped dump does not turn into an attempt at the second lookup.
    EXPECT_EQ(Lookup(module->hmodule_ptr(), 3), 0x90000100u);
    EXPECT_FALSE(fs::exists(analysis() / (std::string(c.name) + ".memory.bin")));
  }
}

TEST_F(ExportResolverTest, ALookupCompletesWhenTheDumpFolderCannotBeMade) {
  const TestModule m{"alpha.dll.xex", 0x88000000};
  rex::system::XModule* module = Load(m);
  ASSERT_NE(module, nullptr);
  // A regular file at this path makes creating the folder fail, and with it the dump.
  WriteText(analysis(), "a file where the folder would be");
  EXPECT_EQ(Lookup(module->hmodule_ptr(), 3), m.raw(3));
  EXPECT_TRUE(fs::is_regular_file(analysis()));
}

TEST_F(ExportResolverTest, ConcurrentLookupsOfSeveralModules) {
  std::vector<TestModule> modules;
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < 4; ++i) {
    // Bases are 0x10000 apart, twice the image size, so the modules can be loaded together.
    modules.push_back({"m" + std::to_string(i) + ".dll.xex", 0x88000000 + i * 0x10000});
    rex::system::XModule* module = Load(modules.back());
    ASSERT_NE(module, nullptr);
    handles.push_back(module->hmodule_ptr());
  }
  // One counter per thread, so the threads write to separate elements and need no lock. The
  // assertions wait until after the joins.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < wrong.size(); ++t) {
    // t is captured by value because the loop changes it while threads run. The rest is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        // Eight threads over four modules: in round 0, threads 0 and 4 both start on module 0, so
        // the first read of its definition and its dump are contended. Later rounds move on to the
        // next module.
        const size_t i = (t + round) % modules.size();
        const uint16_t ordinal = round % 2 ? 3 : 9;
        if (Lookup(handles[i], ordinal) != modules[i].raw(ordinal)) ++wrong[t];
        // Ordinal 4 has a code name in the definition file and must keep its thunk even while
        // other threads have ordinals 3 and 9 replaced.
        if (Lookup(handles[i], 4) != modules[i].thunk(4)) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  for (const auto& m : modules) {
    // Several threads may have reached the first lookup together, and the dump must still have its
    // full size.
    EXPECT_EQ(ReadAll(analysis() / (m.name + ".memory.bin")).size(), TestModule::kCodeSize);
  }
}

// --- the scripting runtime's boot with and without the resolver ----------------------------------

// The console image's table with the console's own lookup in place of the resolver.
std::vector<rex::PPCFuncMapping> TableWithoutResolver() {
  std::vector<rex::PPCFuncMapping> table;
  for (const rex::PPCFuncMapping* f = ConsoleFunctionTable(); f->guest != 0; ++f) {
    table.push_back(*f);
    // The copied entry is changed, not the console's own table, which other tests use.
    if (f->guest == kConsoleExportLookup) table.back().host = &__imp__sub_827115A0;
  }
  // The loop stops before the terminator, so it has to be added again for readers that run to
  // guest address 0.
  table.push_back({0, 0, nullptr});
  return table;
}

// The parameter says whether the console's table keeps the resolver. The resets keep remembered
// definitions from passing between the two variants.
class ScriptingBoot : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ResetAotExportResolverForTesting(); }
  void TearDown() override { ResetAotExportResolverForTesting(); }
};

TEST_P(ScriptingBoot, TheModulesBindOnlyThroughTheResolver) {
  const bool with_resolver = GetParam();
  // Declared before the script runtime, which gets a pointer into it and must be destroyed first.
  const std::vector<rex::PPCFuncMapping> without = TableWithoutResolver();
  testing_support::ScriptRuntime::Options options;
  // The modules are loaded by hand below, so the result of binding can be checked for each one.
  options.load_managed_modules = false;
  options.log_level = "info";
  if (!with_resolver) options.console_functions = without.data();
  testing_support::ScriptRuntime script(options);
  ASSERT_TRUE(script.error().empty()) << script.error();

  size_t bound = 0;
  for (const auto& registered : script.kernel().recompiled_modules()) {
    SCOPED_TRACE(registered.console_name);
    auto module = script.kernel().LoadUserModule("game:\\" + registered.guest_path);
    ASSERT_TRUE(module);
    const bool ok = scripting::LoadManagedModule(module.get());
    // A module image loads in both variants; binding it is what depends on the resolver.
    EXPECT_EQ(ok, with_resolver);
    if (!ok) {
      // The file info export came back as its thunk, whose words are code.
      const uint32_t thunk = module->GetExportThunkByOrdinal(scripting::kAotFileInfoOrdinal);
      const uint32_t raw = module->GetProcAddressByOrdinal(scripting::kAotFileInfoOrdinal);
      EXPECT_TRUE(script.logs().contains(fmt::format(
          "AOT file info of {} at {:08X} is not valid: {:08X} {:08X}", registered.console_name,
          thunk, 0x3C600000u | (raw >> 16), 0x60630000u | (raw & 0xFFFF))))
          << testing::PrintToString(script.logs().matching("AOT"));
      continue;
    }
    ++bound;
    auto info = scripting::FindModule(registered.console_name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->table, module->image_base() + 0x1000);
    EXPECT_EQ(info->aot_file_info, module->GetProcAddressByOrdinal(scripting::kAotFileInfoOrdinal));
    // A GUID written as text with its dashes is 8 + 4 + 4 + 4 + 12 digits and 4 dashes, 36
    // characters.
    EXPECT_EQ(info->assembly_guid.size(), 36u);
    EXPECT_TRUE(script.logs().contains(
        fmt::format("Mono AOT data export mono_assembly_guid: thunk {:08X} -> original {:08X}",
                    module->GetExportThunkByOrdinal(scripting::kAssemblyGuidOrdinal),
                    module->GetProcAddressByOrdinal(scripting::kAssemblyGuidOrdinal))));
  }
  EXPECT_EQ(bound, with_resolver ? 13u : 0u);
  // The runtime's own list must agree with the count, so a module that failed to bind is not left
  // in it.
  EXPECT_EQ(scripting::BoundModules().size(), bound);
  EXPECT_EQ(HasThunkLine(script.logs()), with_resolver);
}

INSTANTIATE_TEST_SUITE_P(ResolverOrNot, ScriptingBoot, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "WithResolver" : "WithoutResolver");
                         });

// A lookup by name of a booted module goes through untouched, even where the low 16 bits of the
// name's address are a data ordinal of the module.
class BootedExports : public testing_support::ScriptFixture {};

TEST_F(BootedExports, ALookupByNamePassesThrough) {
  auto mscorlib = script().kernel().GetModule("mscorlib.dll.xex");
  ASSERT_TRUE(mscorlib);
  const uint32_t area = script().Alloc(0x20000);
  // Rounds up to a 64 KiB boundary and adds the ordinal, so the low 16 bits of the address equal
  // it. From 0x40012000 the boundary is 0x40020000. Rounding skips at most 0xFFFF of the 0x20000
  // bytes, which leaves ample room for the name.
  const uint32_t name = ((area + 0xFFFF) & ~0xFFFFu) + scripting::kAotFileInfoOrdinal;
  const char kName[] = "System.Object::ToString";
  // sizeof includes the terminating zero that ends the name in guest memory.
  std::memcpy(script().base() + name, kName, sizeof(kName));
  const uint32_t expected = scripting::FindFunction(kName);
  ASSERT_NE(expected, 0u);

  // Booting looks up data exports as well, and lines from then would make the check below fail.
  script().logs().clear();
  script().ctx().r3.u64 = mscorlib->hmodule_ptr();
  script().ctx().r4.u64 = name;
  ASSERT_TRUE(script().CallRaw(kConsoleExportLookup));
  // A resolver that cut r4 to 16 bits would take this address for the file info ordinal and return
  // that export instead of the function.
  EXPECT_EQ(static_cast<uint32_t>(script().ctx().r3.u64), expected);
  EXPECT_FALSE(HasThunkLine(script().logs()));

  // By ordinal the same module's file info comes back raw.
  script().ctx().r3.u64 = mscorlib->hmodule_ptr();
  // Both registers are set afresh, because r3 now holds the first call's result and no longer the
  // module handle.
  script().ctx().r4.u64 = scripting::kAotFileInfoOrdinal;
  ASSERT_TRUE(script().CallRaw(kConsoleExportLookup));
  EXPECT_EQ(static_cast<uint32_t>(script().ctx().r3.u64),
            mscorlib->GetProcAddressByOrdinal(scripting::kAotFileInfoOrdinal));
}

}  // namespace
