// Diagnostics for the translated console player: raw guest memory dumps for offline analysis, the
// decode-all mode that dumps every managed module, a reader of guest C strings for log lines, and
// the hooks that log the scripting runtime's and the console runtime's own messages, lookups,
// assertions and exits around the functions they are bound over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "rex/module.h"
#include "rex/ppc.h"

namespace rex {
class Runtime;
}

// Folder that receives the dumps: "analysis" inside the parent of the executable's folder.
std::filesystem::path AnalysisFolder();

// Writes `size` bytes of guest memory from `address` on to AnalysisFolder()/file_name, byte for
// byte and without header. Pages that cannot be read are written as zeros, so the file always has
// exactly `size` bytes. A file that cannot be opened is skipped.
void DumpGuestMemory(uint8_t* membase, uint32_t address, uint32_t size, const std::string& file_name);

// Decode-all mode: decodes every ".xex" file of Media/Managed under the game data root into guest
// memory, dumps its image and unloads it again. Ends the process: exit code 0 when every file was
// decoded, 2 at the first file that cannot be (or when the folder cannot be listed).
[[noreturn]] void DumpGuestModulesForAnalysis(rex::Runtime* runtime,
                                              const std::filesystem::path& game_data_root);

// Copies guest memory to `out` without faulting, in pieces that follow the guest-to-host mapping
// (the high range sits 0x1000 further up; addresses wrap at 32 bits). Returns the number of bytes
// copied before the first unreadable one.
size_t ReadGuestBytes(uint8_t* membase, uint32_t address, void* out, size_t size);
// A big-endian word of guest memory, 0 when it cannot be read.
uint32_t ReadGuestU32(uint8_t* membase, uint32_t address);

// A guest C string as a log line shows it: at most 1,024 bytes up to the first 0 byte, control
// characters other than tab and line feed as "."; "<null>" for address 0 and
// "<empty or non-text>" when nothing is left.
std::string ReadGuestCString(uint8_t* membase, uint32_t address);

// Hooks bound over functions of the console player. Each logs and runs the translation of the
// function it replaces with the same context.
void MonoLogHook(PPCContext& ctx, uint8_t* base);             // 0x824A6678
void AotExportLookupHook(PPCContext& ctx, uint8_t* base);     // 0x824F4600
void CodeMetadataLookupHook(PPCContext& ctx, uint8_t* base);  // 0x824F7658
void GuestAssertionHook(PPCContext& ctx, uint8_t* base);      // 0x8297B450
void GuestExitHook(PPCContext& ctx, uint8_t* base);           // 0x82966B68

// The diagnostics hooks with their guest addresses, for the console image's function table
// (the five above and MaterialColorTrace of material_visibility.h).
std::span<const rex::ModuleFunction> DiagnosticHooks();
