/*
 * Checks that the loaded runtime library is exactly the known build, then overwrites the start of
 * its table-initialisation export with a jump to InitializeInTablePool. The overwritten bytes live
 * on in a trampoline, through which the replacement still calls the runtime's own routine. Each
 * such call hands out the slot at a shared cursor, which a mutex guards together with the
 * trampoline pointer. Installation has to come before the images whose tables belong in the pool
 * are set up.
 */
#include "runtime_compat.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "rex/logging.h"
#include "rex/os.h"
#include "rex/runtime/function_dispatcher.h"
#include "runtime_identity.h"

namespace runtime_compat {
namespace {

using TableInitializer = bool (*)(rex::runtime::FunctionDispatcher* dispatcher, uint32_t code_base,
                                  uint32_t code_size, uint32_t image_base, uint32_t image_size,
                                  bool flag);

constexpr char kUnsupported[] = "Unsupported rexruntime binary for packed-module compatibility fix";

// 14-byte absolute jump: jmp qword ptr [rip+0] followed by the 8-byte target.
constexpr size_t kAbsoluteJumpSize = 14;
constexpr uint8_t kAbsoluteJumpOpcode[6] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kNop = 0x90;

static_assert(kPatchSize >= kAbsoluteJumpSize);
// 19 copied prologue bytes plus a 14-byte jump back give 33.
static_assert(kTrampolineSize == kPatchSize + kAbsoluteJumpSize);

// Writes 14 bytes at `at`. The jump reads its target from the bytes behind it, so it changes no
// register and the call's arguments reach the target intact. The copy goes through memcpy because
// the target field may be unaligned, as at trampoline offset 25.
void WriteAbsoluteJump(uint8_t* at, uintptr_t target) {
  std::memcpy(at, kAbsoluteJumpOpcode, sizeof(kAbsoluteJumpOpcode));
  const uint64_t address = target;
  std::memcpy(at + sizeof(kAbsoluteJumpOpcode), &address, sizeof(address));
}

// Installation happens once, on the UI thread, before the runtime exists.
bool g_installed = false;
// The runtime's own table initialisation, reached through the trampoline once installed.
TableInitializer g_runtime_table_initializer = nullptr;

// Guards the cursor and every call into the runtime made through the pool.
std::mutex g_pool_mutex;
// Start of the next free slot. It may reach kPoolEnd, which means the pool is full, since even an
// empty code range needs 0x20000 bytes.
uint32_t g_pool_cursor = kPoolStart;

}  // namespace

RuntimeIdentity KnownRuntimeIdentity() {
  RuntimeIdentity identity{kRuntimeModuleName,
                           kTableExportName,
                           std::span<const uint8_t>(runtime_identity::kBuildId),
                           runtime_identity::kExportOffset,
                           {}};
  static_assert(sizeof(runtime_identity::kPrologue) == kPatchSize);
  std::copy(std::begin(runtime_identity::kPrologue), std::end(runtime_identity::kPrologue),
            identity.prologue.begin());
  return identity;
}

void* FindSupportedTableExport(const RuntimeIdentity& identity) {
  const rex::os::ModuleHandle module = rex::os::FindLoadedModule(identity.module_name);
  if (!module) throw std::runtime_error(kUnsupported);
  void* entry = rex::os::GetExport(module, identity.export_name);
  if (!entry) throw std::runtime_error(kUnsupported);

  const std::vector<uint8_t> build_id = rex::os::ModuleBuildId(module);
  // An empty build id counts as a mismatch, even against an empty expected one. The four-iterator
  // form also rejects ids of different lengths.
  const bool same_build =
      !build_id.empty() && std::equal(build_id.begin(), build_id.end(), identity.build_id.begin(),
                                      identity.build_id.end());
  if (!same_build) throw std::runtime_error(kUnsupported);
  if (reinterpret_cast<uintptr_t>(entry) - module.load_base != identity.export_offset) {
    throw std::runtime_error(kUnsupported);
  }
  // The prologue is moved to another address and run there, so it must match byte for byte; a
  // short read is refused as well.
  std::array<uint8_t, kPatchSize> prologue{};
  if (rex::os::ReadOwnMemory(entry, prologue.data(), prologue.size()) != prologue.size() ||
      prologue != identity.prologue) {
    throw std::runtime_error(kUnsupported);
  }
  return entry;
}

void InstallPackedModuleTableFix(const RuntimeIdentity& identity) {
  // A second pass would find the jump in place of the expected prologue and throw, so this return
  // is what makes repeated calls harmless.
  if (g_installed) return;
  auto* entry = static_cast<uint8_t*>(FindSupportedTableExport(identity));

  auto* trampoline = static_cast<uint8_t*>(rex::os::AllocateMemory(kTrampolineSize));
  if (!trampoline) throw std::runtime_error("Cannot allocate runtime compatibility trampoline");
  // The export's own prologue, then on to the rest of the export.
  std::memcpy(trampoline, entry, kPatchSize);
  WriteAbsoluteJump(trampoline + kPatchSize, reinterpret_cast<uintptr_t>(entry + kPatchSize));
  if (!rex::os::ProtectMemory(trampoline, kTrampolineSize, rex::os::Protection::kExecuteRead)) {
    rex::os::FreeMemory(trampoline, kTrampolineSize);
    throw std::runtime_error("Cannot protect runtime compatibility trampoline");
  }

  rex::os::Protection previous = rex::os::Protection::kExecuteRead;
  if (!rex::os::ProtectMemory(entry, kPatchSize, rex::os::Protection::kExecuteReadWrite,
                              &previous)) {
    throw std::runtime_error("Cannot install runtime compatibility fix");
  }
  {
    // The pointer is set before the entry is overwritten, because InitializeInTablePool returns
    // false while it is null.
    std::lock_guard lock(g_pool_mutex);
    g_runtime_table_initializer = reinterpret_cast<TableInitializer>(trampoline);
  }
  uint8_t patch[kPatchSize];
  WriteAbsoluteJump(patch, reinterpret_cast<uintptr_t>(&InitializeInTablePool));
  // Fills bytes 14 to 18. They are not executed: the jump leaves before them and the trampoline
  // resumes at entry + 19.
  std::fill(patch + kAbsoluteJumpSize, patch + kPatchSize, kNop);
  std::memcpy(entry, patch, kPatchSize);
  rex::os::ProtectMemory(entry, kPatchSize, previous);
  rex::os::FlushInstructionCache(entry, kPatchSize);
  rex::os::FlushInstructionCache(trampoline, kTrampolineSize);

  g_installed = true;
  REX_CORE_INFO("Installed ReXGlue 0.10.1 packed-module table compatibility fix");
}

bool IsPackedModuleTableFixInstalled() {
  return g_installed;
}

uint32_t PoolCursor() {
  std::lock_guard lock(g_pool_mutex);
  return g_pool_cursor;
}

void ResetPoolCursorForTesting(uint32_t cursor) {
  std::lock_guard lock(g_pool_mutex);
  g_pool_cursor = cursor;
}

}  // namespace runtime_compat

void InstallPackedModuleTableFix() {
  runtime_compat::InstallPackedModuleTableFix(runtime_compat::KnownRuntimeIdentity());
}

bool InitializeInTablePool(rex::runtime::FunctionDispatcher* dispatcher, uint32_t code_base,
                           uint32_t code_size, uint32_t image_base, uint32_t image_size,
                           bool flag) {
  using namespace runtime_compat;
  // Held across the runtime's call, so that two images initialised at once cannot get the same
  // slot.
  std::lock_guard lock(g_pool_mutex);
  // The sum is taken in 64 bits so it cannot wrap. An image ending exactly at 0x8A000000 is
  // accepted.
  if (uint64_t{image_base} + image_size > kPoolStart) {
    REX_CORE_ERROR("Packed-module table pool conflicts with image {:08X}+{:08X}", image_base,
                   image_size);
    return false;
  }
  const uint64_t slot_size = SlotSize(code_size);
  // With the cursor at 0x8A000000 and code size 0x12345, the slot takes 0x4468A bytes and the next
  // cursor is 0x8A050000.
  const uint64_t next_cursor = NextCursor(g_pool_cursor, code_size);
  if (next_cursor > kPoolEnd) {
    REX_CORE_ERROR("Packed-module function table pool exhausted");
    return false;
  }
  if (!g_runtime_table_initializer) return false;  // only reached through the redirection
  const uint32_t slot = g_pool_cursor;
  // The slot is passed as an image base with size 0, so "right behind the image" becomes the slot
  // itself.
  const bool placed = g_runtime_table_initializer(dispatcher, code_base, code_size, slot, 0, flag);
  // A failed placement leaves the cursor alone, and the next call tries the same slot.
  if (placed) {
    g_pool_cursor = static_cast<uint32_t>(next_cursor);
    REX_CORE_INFO("Packed-module table: image {:08X}+{:08X}, code {:08X}+{:08X}, table {:08X}+{:X}",
                  image_base, image_size, code_base, code_size, slot, slot_size);
  }
  return placed;
}
