// The scripting runtime's data exports. The console player's scripting runtime finds each managed
// module's ahead-of-time data (file info, method tables, offsets, version and identity records) by
// asking the console for an export of the module by ordinal. For a data symbol of a translated
// module that lookup hands out a thunk (a small guest routine) instead of the symbol's address.
// AotExportResolver, bound over the lookup, recognises the data symbols by the names the module's
// definition file gives their ordinals and puts the raw export address in place of the thunk. At
// each user module's first export lookup it also dumps the module's code range for analysis.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "rex/module.h"
#include "rex/ppc.h"

// Guest address of the console's export lookup: r3 module handle, r4 ordinal (an argument at or
// above 0x10000 is a lookup by name); the address in r3, 0 when not found.
inline constexpr uint32_t kConsoleExportLookup = 0x827115A0;

// A module's ordinal table: export name by 16-bit ordinal.
using OrdinalTable = std::unordered_map<uint16_t, std::string>;

// Whether an export name is one of the scripting runtime's data symbols: one of its 25 fixed
// names, or any name of at least two characters that ends in "_p".
bool IsAotDataSymbol(std::string_view name);

// The ordinal an ordinal field ("@" and a decimal number) gives: the number's low 16 bits. The
// number may have leading white space and a sign ("-" negates it modulo 2^32); reading stops at
// the first character that is not a digit. Nullopt when the field does not begin with "@", when
// no digit follows, or when the number does not fit in 32 bits unsigned.
std::optional<uint16_t> ParseOrdinalField(std::string_view field);

// Reads a module-definition text, line by line: the first white-space-delimited token is the
// export name, the second the ordinal field. A line with fewer than two tokens, or whose second
// token does not begin with "@", is ignored, as are tokens after the second (such as DATA). The
// first name given for an ordinal wins. A line whose ordinal field begins with "@" but holds no
// valid number is skipped with a warning that names `source` and the line number, and the
// reading goes on.
OrdinalTable ParseModuleDefinition(std::string_view text, std::string_view source = "definition");

// The folder of the module-definition files: assets/Media/Managed inside the parent of the
// executable's folder, wherever the game data root is.
std::filesystem::path ModuleDefinitionFolder();
// The definition file of a module: the file-name part of its name (backslashes read as slashes)
// with the last extension replaced by ".def" ("media\managed\mscorlib.dll.xex" ->
// "mscorlib.dll.def").
std::string ModuleDefinitionFileName(std::string_view module_name);
// The module image dump's file name: the file-name part of the module's name and ".memory.bin".
std::string ModuleDumpFileName(std::string_view module_name);
// The largest code range a module image dump covers; larger (and empty) ranges are not dumped.
inline constexpr uint32_t kMaxModuleDumpSize = 0x3FFFFFF;

// The hook bound at 0x827115A0. Runs the console's lookup, then, for a user module's data symbol
// whose raw export address differs from the address handed out, logs
// "Mono AOT data export {}: thunk {:08X} -> original {:08X}" and returns the raw address. Runs on
// guest threads; never fails the guest.
void AotExportResolver(PPCContext& ctx, uint8_t* base);

// The export resolver with its guest address, for the console image's function table.
std::span<const rex::ModuleFunction> ExportResolverHooks();

// Forgets every module's ordinal table and dump (tests: a new module-definition folder, or a
// module dumped again).
void ResetAotExportResolverForTesting();
