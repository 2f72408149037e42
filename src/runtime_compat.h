// Function-table pool fix for the runtime.
//
// The runtime places each translated image's function table right behind the image range it is
// given. Our module images lie back to back in guest memory, so there is no room behind them. The
// fix redirects the runtime's FunctionDispatcher::InitializeFunctionTable, in the running process,
// to InitializeInTablePool, which gives every table a slot of its own in a reserved guest range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rex::runtime {
class FunctionDispatcher;
}

// Redirects the runtime's table initialisation to the pool. Idempotent; throws std::runtime_error
// when the loaded runtime is not the build the fix was made for or the redirection cannot be made.
void InstallPackedModuleTableFix();

// Replacement for FunctionDispatcher::InitializeFunctionTable (same parameters and result); the
// runtime reaches it only through the redirection.
bool InitializeInTablePool(rex::runtime::FunctionDispatcher* dispatcher, uint32_t code_base,
                           uint32_t code_size, uint32_t image_base, uint32_t image_size, bool flag);

namespace runtime_compat {

constexpr uint32_t kPoolStart = 0x8A000000u;
constexpr uint32_t kPoolEnd = 0x90000000u;  // a slot may end exactly here
constexpr uint32_t kSlotAlignment = 0x10000u;
constexpr uint32_t kSlotReserve = 0x20000u;
constexpr size_t kPatchSize = 19;
constexpr size_t kTrampolineSize = 33;

constexpr char kRuntimeModuleName[] = "librexruntime.so";
constexpr char kTableExportName[] =
    "_ZN3rex7runtime18FunctionDispatcher23InitializeFunctionTableEjjjjb";

// What identifies the runtime build the fix is made for.
struct RuntimeIdentity {
  std::string_view module_name;              // file name of the loaded runtime library
  const char* export_name;                   // decorated name of the table-initialisation export
  std::span<const uint8_t> build_id;         // the library's linker build id
  uintptr_t export_offset;                   // the export's offset from the library's load base
  std::array<uint8_t, kPatchSize> prologue;  // the export's first bytes, whole instructions
};

// The runtime build that ships with the program (read from it when the program is built).
RuntimeIdentity KnownRuntimeIdentity();

// Finds the loaded runtime library and its export and compares them with the identity. Returns the
// export's address; throws std::runtime_error("Unsupported rexruntime binary for packed-module
// compatibility fix") when the module or the export is missing or anything differs.
void* FindSupportedTableExport(const RuntimeIdentity& identity);

// InstallPackedModuleTableFix against a given identity.
void InstallPackedModuleTableFix(const RuntimeIdentity& identity);
bool IsPackedModuleTableFixInstalled();

// Size of the slot a code range's table gets: code size x 2 + 0x20000 (computed in 64 bits).
constexpr uint64_t SlotSize(uint32_t code_size) {
  return uint64_t{code_size} * 2 + kSlotReserve;
}
// The cursor after a slot taken at cursor: the slot's end rounded up to a multiple of 64 KiB.
constexpr uint64_t NextCursor(uint32_t cursor, uint32_t code_size) {
  return (uint64_t{cursor} + SlotSize(code_size) + (kSlotAlignment - 1)) / kSlotAlignment *
         kSlotAlignment;
}

// Guest address of the next free slot.
uint32_t PoolCursor();
// Sets the cursor (the pool start by default); for tests only.
void ResetPoolCursorForTesting(uint32_t cursor = kPoolStart);

}  // namespace runtime_compat
