// The save-buffer diagnostic that replaces SaveData.DebugDump in the game script library.
#pragma once

#include <cstdint>

#include "rex/ppc.h"

namespace zandrel {

// Largest buffer the diagnostic hashes; a larger one only gets a warning line.
constexpr uint32_t kSaveDiagnosticLimit = 4096;

constexpr uint64_t kFnv1a64OffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnv1a64Prime = 0x100000001B3ull;

// 64-bit FNV-1a over `count` guest bytes from `address` on, in address order.
uint64_t Fnv1a64(uint8_t* base, uint32_t address, uint32_t count);

}  // namespace zandrel

// Bound at guest 0x880A10B0 (SaveData.DebugDump); r3 holds the byte array or 0. Logs
// "SAVE_DIAG no buffer", the buffer's size and hash, or a warning for a buffer of more than
// kSaveDiagnosticLimit bytes, in the "core" category. Leaves the context as it found it.
void ZandrelSaveDiagnostic(PPCContext& ctx, uint8_t* base);
