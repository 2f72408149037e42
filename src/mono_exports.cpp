/*
 * Runs the console's export lookup first and then, when the ordinal's name in the module's
 * definition file is an AOT data symbol, replaces the address handed out with the module's raw
 * export address. The names are parsed from ".def" files once per module and cached, and the same
 * path dumps a module's code range at its first lookup. Both records are process-wide, keyed by
 * module name, each behind its own mutex. Where a step finds nothing to replace, the guest keeps
 * the result of the translated lookup.
 */
#include "mono_exports.h"

#include <charconv>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include "diagnostics.h"
#include "player/console_functions.h"
#include "rex/filesystem.h"
#include "rex/logging.h"
#include "rex/memory.h"
#include "rex/system/kernel_state.h"
#include "rex/system/xmodule.h"

namespace {

uint32_t Low32(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next white-space-delimited token of `line` from `*at` on; empty when there is none.
std::string_view NextToken(std::string_view line, size_t* at) {
  size_t start = *at;
  while (start < line.size() && IsBlank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  *at = end;
  // At the end of the line start equals the size, so this is an empty view and further calls keep
  // returning empty.
  return line.substr(start, end - start);
}

// The result points into *storage, which must outlive it. Backslashes count as separators too:
// "a\b/c.dll" gives "c.dll", and a name without separators comes back whole.
std::string_view FileNamePart(std::string_view name, std::string* storage) {
  storage->assign(name);
  for (char& c : *storage) {
    if (c == '\\') c = '/';
  }
  const size_t slash = storage->find_last_of('/');
  return slash == std::string::npos ? std::string_view(*storage)
                                    : std::string_view(*storage).substr(slash + 1);
}

// Modules whose image was dumped (or found out of range) at their first export lookup.
struct DumpedModules {
  std::mutex mutex;
  std::unordered_set<std::string> names;
};
DumpedModules& Dumped() {
  static DumpedModules dumped;
  return dumped;
}

// Each module's ordinal table, read from its definition file at the module's first lookup.
struct Definitions {
  std::mutex mutex;
  std::unordered_map<std::string, OrdinalTable> modules;
};
Definitions& Defined() {
  static Definitions definitions;
  return definitions;
}

// A file that cannot be read (missing, a folder, unreadable) gives an empty table.
OrdinalTable ReadModuleDefinition(const std::string& module_name) {
  const std::filesystem::path path =
      ModuleDefinitionFolder() / ModuleDefinitionFileName(module_name);
  std::vector<uint8_t> bytes;
  if (!rex::filesystem::ReadFile(path, &bytes)) return {};
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseModuleDefinition(text, path.string());
}

// Dumps the module's code range the first time the module is seen; a module whose range is empty
// or too large is never dumped and not tried again.
void DumpOnFirstLookup(uint8_t* base, const rex::system::XModule& module) {
  DumpedModules& dumped = Dumped();
  std::lock_guard lock(dumped.mutex);
  // The name is recorded before the range is checked, so a refused range is not tried again. The
  // lock stays held through the dump, so another thread's lookup waits here until the dump is
  // finished.
  if (!dumped.names.insert(module.name()).second) return;
  const uint32_t size = module.code_size();
  if (size < 1 || size > kMaxModuleDumpSize) return;
  // A folder or file that cannot be made skips the dump; the lookup goes on.
  DumpGuestMemory(base, module.code_base(), size, ModuleDumpFileName(module.name()));
}

// The ordinal's export name when it is a data symbol, else nullopt.
std::optional<std::string> DataSymbolName(const std::string& module_name, uint16_t ordinal) {
  Definitions& definitions = Defined();
  std::lock_guard lock(definitions.mutex);
  auto [entry, created] = definitions.modules.try_emplace(module_name);
  // The entry stays even when the file gave an empty table, so a missing file is looked for only
  // once. Reading under the lock keeps two threads from parsing the same file.
  if (created) entry->second = ReadModuleDefinition(module_name);
  const auto found = entry->second.find(ordinal);
  if (found == entry->second.end() || !IsAotDataSymbol(found->second)) return std::nullopt;
  // Returned as a copy, so the caller can use the name after the lock is released.
  return found->second;
}

// Gives the module reference back on every way out of the resolver, early returns included.
struct ReleaseOnExit {
  rex::system::XModule* module;
  ~ReleaseOnExit() { module->Release(); }
};

}  // namespace

bool IsAotDataSymbol(std::string_view name) {
  static const std::unordered_set<std::string_view> kNames = {
      "methods",
      "methods_end",
      "code_offsets",
      "method_info_offsets",
      "extra_method_table",
      "extra_method_info_offsets",
      "specific_trampolines",
      "static_rgctx_trampolines",
      "imt_thunks",
      "class_name_table",
      "got_info_offsets",
      "ex_info_offsets",
      "unwind_info",
      "class_info_offsets",
      "plt",
      "plt_end",
      "mono_image_table",
      "mono_aot_got_addr",
      "mono_aot_file_info",
      "blob",
      "mono_assembly_guid",
      "mono_aot_version",
      "mono_runtime_version",
      "mem_end",
      "mono_aot_opt_flags",
  };
  return kNames.count(name) != 0 || (name.size() >= 2 && name.ends_with("_p"));
}

// Reads the digits after "@" and ignores what follows them: "@12x" gives 12. The result is cut to
// 16 bits, so "@65537" gives 1 and "@-1" gives 65535. No digits, or a number beyond 32 bits, gives
// nullopt.
std::optional<uint16_t> ParseOrdinalField(std::string_view field) {
  if (!field.starts_with('@')) return std::nullopt;
  std::string_view rest = field.substr(1);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  uint32_t value = 0;
  const char* end = rest.data() + digits;
  // The sign is already stripped, since from_chars accepts none for an unsigned type; negation
  // follows as a modulo 2^32 subtraction.
  auto [p, ec] = std::from_chars(rest.data(), end, value, 10);
  if (ec != std::errc() || p != end) return std::nullopt;  // more than 32 bits
  if (negative) value = 0u - value;
  return static_cast<uint16_t>(value & 0xFFFFu);
}

OrdinalTable ParseModuleDefinition(std::string_view text, std::string_view source) {
  OrdinalTable table;
  size_t line_number = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // A last line without a line feed is still parsed; emptying the text then ends the loop.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++line_number;

    size_t at = 0;
    const std::string_view name = NextToken(line, &at);
    const std::string_view field = NextToken(line, &at);
    // Lines whose second token does not start with "@", such as headings and blank lines, are
    // passed over without a warning. With a blank after it, as in "name @ 5", the field is a lone
    // "@" and gets the warning below.
    if (field.empty() || !field.starts_with('@')) continue;
    const std::optional<uint16_t> ordinal = ParseOrdinalField(field);
    if (!ordinal) {
      REX_CORE_WARN("Module definition {} line {}: ordinal field '{}' of {} is not a number; line "
                    "skipped",
                    std::string(source), line_number, std::string(field), std::string(name));
      continue;
    }
    // The first line for an ordinal wins; a later duplicate, including one equal only after the
    // cut to 16 bits, is ignored.
    table.try_emplace(*ordinal, name);
  }
  return table;
}

std::filesystem::path ModuleDefinitionFolder() {
  // The assets folder is a sibling of the executable's folder: an executable in root/bin reads
  // root/assets/Media/Managed.
  return rex::filesystem::GetExecutableFolder().parent_path() / "assets" / "Media" / "Managed";
}

std::string ModuleDefinitionFileName(std::string_view module_name) {
  std::string storage;
  std::filesystem::path file(FileNamePart(module_name, &storage));
  // Only the last extension is replaced: "a.b.dll" becomes "a.b.def". The dump name below keeps
  // the extension instead: "a.b.dll.memory.bin".
  return file.replace_extension(".def").string();
}

std::string ModuleDumpFileName(std::string_view module_name) {
  std::string storage;
  return std::string(FileNamePart(module_name, &storage)) + ".memory.bin";
}

void AotExportResolver(PPCContext& ctx, uint8_t* base) {
  // Both arguments are saved before the call, because r3 carries the result afterwards.
  const uint32_t handle = Low32(ctx.r3);
  const uint32_t ordinal = Low32(ctx.r4);
  __imp__sub_827115A0(ctx, base);
  const uint32_t handed_out = Low32(ctx.r3);
  // A failed lookup stays failed, and an r4 value that does not fit 16 bits cannot be a key of the
  // ordinal table.
  if (handle == 0 || ordinal >= 0x10000 || handed_out == 0) return;

  rex::system::KernelState* kernel = rex::system::kernel_state();
  rex::system::XModule* module =
      rex::system::XModule::GetFromHModule(kernel, rex::memory::TranslateVirtual(base, handle));
  if (!module) return;
  // Declared only after the null check, because its destructor uses the pointer unconditionally.
  ReleaseOnExit release{module};
  if (module->module_type() != rex::system::XModule::ModuleType::kUserModule) return;

  // Comes before the name test, so the first successful lookup triggers the dump even when its
  // ordinal is not a data symbol.
  DumpOnFirstLookup(base, *module);
  const std::optional<std::string> name =
      DataSymbolName(module->name(), static_cast<uint16_t>(ordinal));
  if (!name) return;

  // Neither mutex is held while the module is asked for the raw address.
  const uint32_t raw = module->GetProcAddressByOrdinal(static_cast<uint16_t>(ordinal));
  if (raw == 0 || raw == handed_out) return;
  REX_CORE_INFO("Mono AOT data export {}: thunk {:08X} -> original {:08X}", *name, handed_out, raw);
  // Only the low 32 bits change; the upper half of r3 stays as the translated lookup left it.
  ctx.r3.u64 = (ctx.r3.u64 & 0xFFFFFFFF00000000ull) | raw;
}

std::span<const rex::ModuleFunction> ExportResolverHooks() {
  static constexpr rex::ModuleFunction kHooks[] = {
      {kConsoleExportLookup, &AotExportResolver, "AotExportResolver"},
  };
  return kHooks;
}

// Forgets both records, so the next lookup of a module dumps it and reads its definition file
// again. The inner block releases the first mutex before the second is taken, so the two are not
// held together.
void ResetAotExportResolverForTesting() {
  {
    DumpedModules& dumped = Dumped();
    std::lock_guard lock(dumped.mutex);
    dumped.names.clear();
  }
  Definitions& definitions = Defined();
  std::lock_guard lock(definitions.mutex);
  definitions.modules.clear();
}
