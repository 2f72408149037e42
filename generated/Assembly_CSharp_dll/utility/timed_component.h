// TimedComponent: the one-shot timer behaviour.
#pragma once

#include "library.h"

// The state of one countdown: a set-up call fills the callbacks, the time and the flags, and each
// update takes a step off TimeLeft, the flags choosing how large.
struct TimedComponent {
  managed::EngineObject header;
  bref<managed::Delegate> OnDone;              // 0x10: System.Action
  // Invoked with Argument, and only when OnDone is null.
  bref<managed::Delegate> OnDoneWithArgument;  // 0x14: System.Action<object>
  bref<managed::Delegate> OnTick;              // 0x18: System.Action
  bref<Object> Argument;                       // 0x1C
  be<float> TimeLeft;                          // 0x20
  bbool TimeBased;                             // 0x24
  uint8_t pad25[3];
  // Read only when TimeBased and FixedRate are both set.
  be<float> Rate;   // 0x28
  bbool FixedRate;  // 0x2C
  uint8_t pad2D[3];
};
GUEST_FIELD(TimedComponent, OnDone, 0x10);
GUEST_FIELD(TimedComponent, OnTick, 0x18);
GUEST_FIELD(TimedComponent, Argument, 0x1C);
GUEST_FIELD(TimedComponent, TimeLeft, 0x20);
GUEST_FIELD(TimedComponent, TimeBased, 0x24);
GUEST_FIELD(TimedComponent, Rate, 0x28);
GUEST_FIELD(TimedComponent, FixedRate, 0x2C);
GUEST_SIZE(TimedComponent, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "utility/timed_component.functions.inc"
#include "script/fragment.h"
