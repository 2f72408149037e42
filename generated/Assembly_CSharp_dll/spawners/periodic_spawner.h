// PeriodicSpawner: at a fixed interval of scaled time, copies a template object in the
// template's own place and hands settings to three components of the copy: its CountdownBar
// (the clone time), its MaterialFader (the clone time as the fade's duration, then started) and
// its ScaleGrower (the clone value as the limit).
#pragma once

#include "library.h"

struct PeriodicSpawner {
  managed::EngineObject header;
  bref<Object> templateObject;  // 0x10: the game object copied ("template")
  be<float> cloneValue;         // 0x14: handed to every copy's ScaleGrower
  be<float> interval;           // 0x18: seconds of scaled time between spawns
  be<float> cloneTime;          // 0x1C: handed to every copy's CountdownBar and MaterialFader
  be<float> countdown;          // 0x20: seconds of scaled time to the next spawn
};
GUEST_FIELD(PeriodicSpawner, templateObject, 0x10);
GUEST_FIELD(PeriodicSpawner, cloneValue, 0x14);
GUEST_FIELD(PeriodicSpawner, interval, 0x18);
GUEST_FIELD(PeriodicSpawner, cloneTime, 0x1C);
GUEST_FIELD(PeriodicSpawner, countdown, 0x20);
GUEST_SIZE(PeriodicSpawner, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/periodic_spawner.functions.inc"
#include "script/fragment.h"
