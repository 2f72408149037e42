// The save-buffer diagnostic: bound over SaveData.DebugDump (0x880A10B0), whose dump of the whole
// buffer it replaces by one line with the buffer's size and a 64-bit FNV-1a hash of its bytes, so
// that two saves can be compared in the log without their contents appearing there.
#include "save_diagnostics.h"

#include "library.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kAssemblyCSharp);

namespace zandrel {

uint64_t Fnv1a64(uint8_t* base, uint32_t address, uint32_t count) {
  uint64_t hash = kFnv1a64OffsetBasis;
  for (uint32_t i = 0; i < count; ++i) {
    hash ^= patch::GuestU8(base, address + i);  // the byte's address wraps in 32 bits
    hash *= kFnv1a64Prime;
  }
  return hash;
}

}  // namespace zandrel

void ZandrelSaveDiagnostic(PPCContext& ctx, uint8_t* base) {
  using namespace zandrel;
  const uint32_t buffer = patch::Low32(ctx.r3);
  if (buffer == 0) {
    ZANDREL_LOG_INFO("SAVE_DIAG no buffer");
    return;
  }
  // A managed byte array: element count at +12, bytes from +16.
  const uint32_t size = patch::GuestU32(base, buffer + 12);
  if (size > kSaveDiagnosticLimit) {
    ZANDREL_LOG_WARN("SAVE_DIAG omitted oversized debug dump: buffer={:08X} size={}", buffer, size);
    return;
  }
  const uint64_t hash = Fnv1a64(base, buffer + 16, size);
  ZANDREL_LOG_INFO("SAVE_DIAG buffer_size={} diagnostic_hash={:016X}", size, hash);
}
