// InputSourceRegistry: the plain singleton that owns one input source per controller slot.
#pragma once

#include "library.h"

struct InputSource;

struct InputSourceRegistry {
  Object header;
  bref<ArrayOf<gref<InputSource>>> sources;         // 0x08: the current source of each slot
  bref<ArrayOf<gref<InputSource>>> initialSources;  // 0x0C: the four made at construction
};
GUEST_FIELD(InputSourceRegistry, sources, 0x08);
GUEST_FIELD(InputSourceRegistry, initialSources, 0x0C);
GUEST_SIZE(InputSourceRegistry, 0x10);

struct InputSourceRegistryStatics {
  bref<InputSourceRegistry> instance;  // 0x00
};
GUEST_SIZE(InputSourceRegistryStatics, 4);

constexpr int32_t kInputSlots = 4;

// Bits of a human source's button word that the stick and trigger axes drive.
constexpr int32_t kStickBitA = 0x1000;     // S2 or S4 below its threshold
constexpr int32_t kStickBitB = 0x2000;     // S2 or S4 above
constexpr int32_t kStickBitC = 0x4000;     // S1 or S3 below
constexpr int32_t kStickBitD = 0x8000;     // S1 or S3 above
constexpr int32_t kTriggerBitA = 0x10000;  // T2 away from rest
constexpr int32_t kTriggerBitB = 0x20000;  // T1 pulled
constexpr int32_t kBackBit = 0x8;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/input_source_registry.functions.inc"
#include "script/fragment.h"
