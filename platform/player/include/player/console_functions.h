// Translated functions of the console player that the host program binds hooks over. They are in
// the console executable's function list; in the table the program runs with, a hook takes the
// function's guest address and runs the translation (the __imp__ body) itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rex/ppc.h"

// Scripting runtime's log call: r3 and r4 flag words, r5 format text, r6 first argument.
void __imp__sub_824A6678(PPCContext& ctx, uint8_t* base);
// Scripting runtime's lookup of an ahead-of-time symbol by name: r3 the module handle (0: only the
// symbols registered by name), r5 name text, r6 where the address is stored; status in r3. A
// module's own AOT exports (scripting::AotExportOrdinal) are asked of the console's export lookup
// by their ordinals, through the function tables.
void __imp__sub_824F4600(PPCContext& ctx, uint8_t* base);
// Scripting runtime's lookup of code metadata for the address in r4 (r3 names the module the
// caller expects; the answer depends on the address alone): r3 := the AOT file info of the bound
// managed module whose code holds the address, 0 when none does.
void __imp__sub_824F7658(PPCContext& ctx, uint8_t* base);
// Console runtime's assertion report: r4 level, r5 domain, r6 file, r7 line, r8 expression.
void __imp__sub_8297B450(PPCContext& ctx, uint8_t* base);
// Console runtime's exit path: r3 exit code, r22 the reason text, the report's format at
// r29 - 0x22C. Ends the title; r3 stays the exit code.
void __imp__sub_82966B68(PPCContext& ctx, uint8_t* base);
// Engine's setter of a material colour property: r3 material, r4 property name (managed string),
// r5 colour (four big-endian floats: red, green, blue, alpha).
void __imp__sub_823C1D88(PPCContext& ctx, uint8_t* base);
// Console's lookup of a module's export: r3 module handle, r4 ordinal (or, at or above 0x10000,
// the address of the export's name); the export's address in r3, 0 when not found. A data export
// of a translated module comes back as its thunk in the module image (docs/xex-format.md).
void __imp__sub_827115A0(PPCContext& ctx, uint8_t* base);

namespace player {

// Guest addresses of the functions above.
constexpr uint32_t kScriptingLogCall = 0x824A6678;
constexpr uint32_t kAotSymbolLookup = 0x824F4600;
constexpr uint32_t kCodeMetadataLookup = 0x824F7658;
constexpr uint32_t kAssertionReport = 0x8297B450;
constexpr uint32_t kExitPath = 0x82966B68;
constexpr uint32_t kMaterialColorSetter = 0x823C1D88;

// The assertion level of a failed condition the program goes on after.
constexpr uint32_t kAssertionLevelError = 1;
// The exit path finds the format of its report at r29 minus this offset (a buffer of its
// caller's frame).
constexpr uint32_t kExitFormatOffset = 0x22C;

// Named symbols of the ahead-of-time compiled code that the scripting runtime's lookup by name
// (0x824F4600) knows. Registering a name again replaces its address.
void RegisterAotSymbol(std::string_view name, uint32_t address);
void ClearAotSymbols();

// A material's colour property as the material colour setter (0x823C1D88) left it, by material
// guest address and property name (UTF-8): the engine material's own property when the address
// is a material of the current engine, else the colour kept by address.
using MaterialColor = std::array<float, 4>;
std::optional<MaterialColor> FindMaterialColor(uint32_t material, std::string_view property);
void ClearMaterialColors();

}  // namespace player
