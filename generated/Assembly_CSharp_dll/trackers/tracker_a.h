// TrackerA: the item that travels along a row. Its helper advances it every frame: it walks
// toward its target waypoint and, on arrival, takes the next one (or, in the teleport loop,
// jumps from the end waypoint back to the start one); its model turns toward the rotation of the
// waypoint last taken, and the occupants of its companion trigger are carried along.
#pragma once

#include "library.h"

struct TrackerHelper;
struct TriggerOccupantList;

// The item that travels along a row.
struct TrackerA {
  managed::EngineObject header;
  bref<Object> Model;                     // 0x10: the game object turned
  bref<Object> Target;                    // 0x14: the waypoint headed for
  bref<Object> Home;                      // 0x18: the own transform, recorded at start
  bref<TrackerHelper> Helper;             // 0x1C
  bref<TriggerOccupantList> Companion;    // 0x20: carried along after every advance; optional
  be<int32_t> StartIndex;                 // 0x24
  be<int32_t> Index;                      // 0x28: the index of Target
  Quaternion StoredRotation;              // 0x2C: the rotation the model turns toward
  bbool TeleportLoop;                     // 0x3C
  bbool ResetPending;                     // 0x3D
  uint8_t pad3E[2];                       // 0x3E
  be<float> TurnFactor;                   // 0x40
};
GUEST_FIELD(TrackerA, Model, 0x10);
GUEST_FIELD(TrackerA, Target, 0x14);
GUEST_FIELD(TrackerA, Home, 0x18);
GUEST_FIELD(TrackerA, Helper, 0x1C);
GUEST_FIELD(TrackerA, Companion, 0x20);
GUEST_FIELD(TrackerA, StartIndex, 0x24);
GUEST_FIELD(TrackerA, Index, 0x28);
GUEST_FIELD(TrackerA, StoredRotation, 0x2C);
GUEST_FIELD(TrackerA, TeleportLoop, 0x3C);
GUEST_FIELD(TrackerA, ResetPending, 0x3D);
GUEST_FIELD(TrackerA, TurnFactor, 0x40);
GUEST_SIZE(TrackerA, 0x44);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/tracker_a.functions.inc"
#include "script/fragment.h"
