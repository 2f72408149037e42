// TrackerA: the item that travels along a row (its own operations are not built yet).
#pragma once

#include "library.h"

struct TrackerHelper;

// The item that travels along a row.
struct TrackerA {
  managed::EngineObject header;
  bref<Object> Model;           // 0x10
  bref<Object> Target;          // 0x14
  bref<Object> Home;            // 0x18
  bref<TrackerHelper> Helper;   // 0x1C
  bref<Object> Companion;       // 0x20
  be<int32_t> StartIndex;       // 0x24
  be<int32_t> Index;            // 0x28
  be<float> StoredRotation[4];  // 0x2C: a quaternion
  bbool TeleportLoop;           // 0x3C
  bbool ResetPending;           // 0x3D
  uint8_t pad3E[2];             // 0x3E
  be<float> TurnFactor;         // 0x40
};
GUEST_FIELD(TrackerA, Helper, 0x1C);
GUEST_FIELD(TrackerA, StartIndex, 0x24);
GUEST_FIELD(TrackerA, TeleportLoop, 0x3C);
GUEST_FIELD(TrackerA, TurnFactor, 0x40);
GUEST_SIZE(TrackerA, 0x44);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "tracker_a.functions.inc"
#include "script/fragment.h"
