// The scripting runtime finds each module's global offset table through its AOT file info and
// checks its identity record, both looked up by name through its AOT symbol lookup, which asks the
// console's export lookup: every way the data can fail to hold up keeps the module from being
// bound. Each case loads a variant of the late test module's image under a name of its own (the
// same module library), in a fresh runtime. A bound module is then looked up in the code metadata
// and its load is logged, all through the console's functions and the host's hooks over them.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console_image.h"
#include "mono_exports.h"
#include "player/console_functions.h"
#include "rex/runtime/thread_state.h"
#include "scripting_test_modules.h"
#include "xex_writer.h"

namespace {

namespace fs = std::filesystem;
namespace xw = rex::xex_writer;

constexpr uint32_t kImage = 0x89840000;
constexpr uint32_t kFileInfo = kImage + 0x100;
constexpr uint32_t kGuid = kImage + 0x140;

constexpr const char* kDefinition =
    "EXPORTS\n    mono_aot_file_info @3 DATA\n    mono_assembly_guid @4 DATA\n";

void SetBlock(xw::ImageDescription& d, uint32_t address, std::vector<uint8_t> bytes) {
  for (auto& block : d.data) {
    if (block.address == address) {
      block.bytes = std::move(bytes);
      return;
    }
  }
  d.data.push_back({address, std::move(bytes)});
}
std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  }
  return bytes;
}

struct AotCase {
  const char* name;  // the variant module is aot_<name>.dll.xex
  std::function<void(xw::ImageDescription&)> change;
  const char* definition;
  const char* error;  // nullptr: the module binds
};

class AotDataTest : public testing_support::ScriptFixture,
                    public testing::WithParamInterface<AotCase> {};

TEST_P(AotDataTest, BindsOnlyAModuleWhoseDataHoldsUp) {
  const AotCase& c = GetParam();
  const std::string module = std::string("aot_") + c.name;
  const fs::path assets = ZANDREL_ASSETS_DIR;
  xw::ImageDescription d = xw::LoadDescription(
      fs::path(ZANDREL_SOURCE_DIR) / "tests/scripting/modules/scripting_late/scripting_late.dll.xex.toml");
  SetBlock(d, kImage, Text(module + ".dll"));  // the assembly's own name
  c.change(d);
  const auto file = xw::SerializeImage(xw::BuildImage(d));
  const fs::path image = assets / "Tests" / (module + ".dll.xex");
  const fs::path definition = assets / "Media" / "Managed" / (module + ".dll.def");
  fs::create_directories(image.parent_path());
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::ofstream(definition) << c.definition;
  ResetAotExportResolverForTesting();

  const std::string console_name = module + ".dll.xex";
  script().kernel().RegisterRecompiledModule(console_name, "Tests/" + console_name,
                                             scripting_tests::kLateModule.library_name);
  auto loaded = script().kernel().LoadUserModule("game:\\Tests\\" + console_name);
  ASSERT_TRUE(loaded);
  const bool bound = scripting::LoadManagedModule(loaded.get());
  fs::remove(image);
  fs::remove(definition);

  if (!c.error) {
    EXPECT_TRUE(bound);
    auto info = scripting::FindModule(console_name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->table, scripting_tests::addr::kLateTable);
    EXPECT_EQ(info->aot_file_info, kFileInfo);
    EXPECT_EQ(info->assembly_guid, "AEADE979-067C-5932-8B98-E92BE9CFC71D");
    return;
  }
  EXPECT_FALSE(bound);
  EXPECT_FALSE(scripting::FindModule(console_name));
  EXPECT_TRUE(script().logs().contains(c.error))
      << testing::PrintToString(script().logs().matching(console_name));
}

const AotCase kCases[] = {
    {"sound", [](auto&) {}, kDefinition, nullptr},
    {"magic", [](auto& d) { SetBlock(d, kFileInfo, Words({0x5A414F55, 1, 0x89841000, kGuid, kImage})); },
     kDefinition, "AOT file info of aot_magic.dll.xex at 89840100 is not valid: 5A414F55 00000001"},
    {"version", [](auto& d) { SetBlock(d, kFileInfo, Words({0x5A414F54, 2, 0x89841000, kGuid, kImage})); },
     kDefinition, "is not valid: 5A414F54 00000002"},
    {"table", [](auto& d) { SetBlock(d, kFileInfo, Words({0x5A414F54, 1, 0x89841800, kGuid, kImage})); },
     kDefinition,
     "AOT file info of aot_table.dll.xex names the global offset table 89841800, its first code "
     "word 89841000"},
    {"guid_text", [](auto& d) { SetBlock(d, kGuid, Text("AEADE979-067C-5932-8B98-E92BE9CFC71")); },
     kDefinition, "Assembly GUID of aot_guid_text.dll.xex at 89840140 is not a GUID"},
    {"guid_other",
     [](auto& d) {
       d.data.push_back({kImage + 0x600, Text("00000000-0000-0000-0000-000000000000")});
       SetBlock(d, kFileInfo, Words({0x5A414F54, 1, 0x89841000, kImage + 0x600, kImage}));
     },
     kDefinition,
     "Assembly GUID of aot_guid_other.dll.xex is AEADE979-067C-5932-8B98-E92BE9CFC71D, its AOT "
     "code was compiled against 00000000-0000-0000-0000-000000000000"},
    {"owner", [](auto& d) { SetBlock(d, kImage, Text("scripting_late.dll")); }, kDefinition,
     "AOT data of aot_owner.dll.xex belongs to scripting_late.dll"},
    {"no_file_info",
     [](auto& d) {
       d.exports.erase(3);
       d.data_exports.erase(3);
     },
     kDefinition, "Module aot_no_file_info.dll.xex exports no AOT file info (ordinal 3)"},
    // Without the data-symbol name for the ordinal the resolver leaves the thunk, whose words are
    // code: lis r3, 0x8984; ori r3, r3, 0x0100.
    {"unnamed", [](auto&) {}, "EXPORTS\n    not_data @3\n    mono_assembly_guid @4 DATA\n",
     "AOT file info of aot_unnamed.dll.xex at 8986FF00 is not valid: 3C608984 60630100"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AotDataTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The load of a module as the console's functions see it -------------------------------------

constexpr uint32_t kLateCodeBase = 0x89850000;

class ModuleLoad : public testing_support::ScriptFixture {};

TEST_F(ModuleLoad, ALoadedModuleIsLookedUpAndLoggedThroughTheConsoleFunctions) {
  script().logs().clear();
  rex::system::XModule* module = script().LoadModule(scripting_tests::kLateModule);
  ASSERT_NE(module, nullptr);
  const std::vector<std::string> expected = {
      "AOT export 'mono_aot_file_info' status=00000000 address=89840100",
      "AOT export 'mono_assembly_guid' status=00000000 address=89840140",
      fmt::format("Mono code metadata lookup lr=824E8C10 r3={:08X} address=89850000",
                  module->hmodule_ptr()),
      "MONO log lr=824E8C5C flags=40/8 format=Loaded the AOT code of %s "
      "arg=scripting_late.dll.xex",
      "Loaded the AOT code of %s",  // the log call's own line
  };
  std::vector<std::string> seen;
  for (const std::string& line : script().logs().lines()) {
    for (const std::string& e : expected) {
      if (line == e) seen.push_back(line);
    }
  }
  EXPECT_EQ(seen, expected) << testing::PrintToString(script().logs().lines());
  EXPECT_TRUE(script().logs().matching("cannot be bound").empty());
  EXPECT_TRUE(script().logs().matching("The code metadata of").empty());

  // The code metadata of an address is the AOT data of the module whose code holds it.
  EXPECT_EQ(scripting::AotFileInfoOfCode(kLateCodeBase), 0x89840100u);
  EXPECT_EQ(scripting::AotFileInfoOfCode(kLateCodeBase + 0x1FFFF), 0x89840100u);
  EXPECT_EQ(scripting::AotFileInfoOfCode(kLateCodeBase + 0x20000), 0u);
  EXPECT_EQ(scripting::AotFileInfoOfCode(0), 0u);

  // By name the AOT symbol lookup knows a module's two AOT exports, nothing else of it.
  const uint32_t name = script().Alloc(64);
  const uint32_t result = script().Alloc(4);
  for (const char* symbol : {"mono_aot_file_info", "methods"}) {
    SCOPED_TRACE(symbol);
    std::memcpy(script().base() + name, symbol, std::strlen(symbol) + 1);
    script().ctx().r3.u64 = module->hmodule_ptr();
    script().ctx().r5.u64 = name;
    script().ctx().r6.u64 = result;
    ASSERT_TRUE(script().CallRaw(player::kAotSymbolLookup));
    const bool known = std::strcmp(symbol, "methods") != 0;
    EXPECT_EQ(static_cast<uint32_t>(script().ctx().r3.u64), known ? 0u : 0xC0000225u);
    EXPECT_EQ(script().Read<uint32_t>(result), known ? 0x89840100u : 0u);
  }
}

TEST_F(ModuleLoad, AModuleNeedsACallingGuestThread) {
  script().kernel().RegisterRecompiledModule(scripting_tests::kLateModule.console_name,
                                             scripting_tests::kLateModule.guest_path,
                                             scripting_tests::kLateModule.library_name);
  auto loaded =
      script().kernel().LoadUserModule("game:\\" + scripting_tests::kLateModule.guest_path);
  ASSERT_TRUE(loaded);
  rex::runtime::ThreadState* thread = rex::runtime::ThreadState::Get();
  rex::runtime::ThreadState::Bind(nullptr);
  const bool bound = scripting::LoadManagedModule(loaded.get());
  rex::runtime::ThreadState::Bind(thread);
  EXPECT_FALSE(bound);
  EXPECT_TRUE(script().logs().contains(
      "Module scripting_late.dll.xex cannot be bound without a guest thread"));
  EXPECT_FALSE(scripting::FindModule(scripting_tests::kLateModule.console_name));
}

// A code metadata lookup that does not find the module's own AOT data is reported; the module
// stays bound.
std::vector<rex::PPCFuncMapping> TableWithBlindMetadata() {
  std::vector<rex::PPCFuncMapping> table;
  for (const rex::PPCFuncMapping* f = ConsoleFunctionTable(); f->guest != 0; ++f) {
    table.push_back(*f);
    if (f->guest == player::kCodeMetadataLookup) {
      table.back().host = [](PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; };
    }
  }
  table.push_back({0, 0, nullptr});
  return table;
}

class BlindMetadata : public testing_support::ScriptFixture {
 protected:
  testing_support::ScriptRuntime::Options BootOptions() const override {
    testing_support::ScriptRuntime::Options options;
    options.load_managed_modules = false;
    options.console_functions = table_.data();
    return options;
  }
  std::vector<rex::PPCFuncMapping> table_ = TableWithBlindMetadata();
};

TEST_F(BlindMetadata, IsReportedAndTheModuleStaysBound) {
  ASSERT_NE(script().LoadModule(scripting_tests::kLateModule), nullptr);
  EXPECT_TRUE(script().logs().contains(
      "The code metadata of scripting_late.dll.xex at 89850000 is 00000000, not its AOT file info "
      "89840100"));
  EXPECT_TRUE(scripting::FindModule(scripting_tests::kLateModule.console_name));
}

}  // namespace
