// Trace of the engine's material colour setter, switched on by ZANDREL_VISIBILITY_TRACE: logs the
// first four colours set per (material, property) pair, so tests and logs can see what colour a
// character's materials were given.
#pragma once

#include <cstdint>

#include "rex/ppc.h"

// Hook bound over the engine's material colour setter (0x823C1D88): r3 material, r4 property name
// (managed string), r5 colour (four big-endian floats). Always runs the setter.
void MaterialColorTrace(PPCContext& ctx, uint8_t* base);
