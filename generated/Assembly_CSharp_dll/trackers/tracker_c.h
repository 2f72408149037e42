// TrackerC: the player character's one-shot tracker. The character attaches it to its own
// helper, which then advances it: it travels to its first waypoint and, on arrival, queues its
// removal from the helper and destroys its own object; when destroyed it leaves the helper.
#pragma once

#include "library.h"

struct TrackerHelper;

struct TrackerC {
  managed::EngineObject header;
  bref<Object> Model;           // 0x10: the game object turned
  bref<Object> Target;          // 0x14: the waypoint headed for
  bref<Object> Home;            // 0x18: the own transform, recorded at start
  bref<TrackerHelper> Helper;   // 0x1C
  be<int32_t> StartIndex;       // 0x20: 1 after construction
  be<int32_t> Index;            // 0x24
  Quaternion StoredRotation;    // 0x28
  bbool ResetPending;           // 0x38
  uint8_t pad39[3];             // 0x39
};
GUEST_FIELD(TrackerC, Model, 0x10);
GUEST_FIELD(TrackerC, Target, 0x14);
GUEST_FIELD(TrackerC, Home, 0x18);
GUEST_FIELD(TrackerC, Helper, 0x1C);
GUEST_FIELD(TrackerC, StartIndex, 0x20);
GUEST_FIELD(TrackerC, Index, 0x24);
GUEST_FIELD(TrackerC, StoredRotation, 0x28);
GUEST_FIELD(TrackerC, ResetPending, 0x38);
GUEST_SIZE(TrackerC, 0x3C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/tracker_c.functions.inc"
#include "script/fragment.h"
