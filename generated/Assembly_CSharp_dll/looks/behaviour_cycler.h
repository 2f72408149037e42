// BehaviourCycler: each release of a named button enables the next of two or three behaviours
// and disables the others; the button's name is chosen at start, with an alternative on one
// platform.
#pragma once

#include "library.h"

struct BehaviourCycler {
  managed::EngineObject header;
  bref<Object> firstBehaviour;          // 0x10: enabled in state 0
  bref<Object> secondBehaviour;         // 0x14: enabled in state 1
  bref<Object> thirdBehaviour;          // 0x18: optional, enabled in state 2
  bref<managed::String> buttonName;     // 0x1C: the button polled
  bref<managed::String> altButtonName;  // 0x20: the button on platform 9
  bbool customButton;                   // 0x24: keep the level's buttonName
  uint8_t pad25[3];                     // 0x25
  be<int32_t> state;                    // 0x28: which behaviour the next release enables
};
GUEST_FIELD(BehaviourCycler, firstBehaviour, 0x10);
GUEST_FIELD(BehaviourCycler, thirdBehaviour, 0x18);
GUEST_FIELD(BehaviourCycler, buttonName, 0x1C);
GUEST_FIELD(BehaviourCycler, altButtonName, 0x20);
GUEST_FIELD(BehaviourCycler, customButton, 0x24);
GUEST_FIELD(BehaviourCycler, state, 0x28);
GUEST_SIZE(BehaviourCycler, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/behaviour_cycler.functions.inc"
#include "script/fragment.h"
