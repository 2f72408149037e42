// InstanceNumberer: takes the next number of a counter shared by the whole class (over the whole
// process) when it starts, and hands it to its game object as the object's layer.
#pragma once

#include "library.h"

struct InstanceNumberer {
  managed::EngineObject header;
  be<uint32_t> reserved10;       // 0x10: no field of the class lives here
  be<int32_t> instanceNumber;    // 0x14
};
GUEST_FIELD(InstanceNumberer, instanceNumber, 0x14);
GUEST_SIZE(InstanceNumberer, 0x18);

struct InstanceNumbererStatics {
  be<int32_t> counter;  // 0x00: numbers taken so far
};
GUEST_SIZE(InstanceNumbererStatics, 4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/instance_numberer.functions.inc"
#include "script/fragment.h"
