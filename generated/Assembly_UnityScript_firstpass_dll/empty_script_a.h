// EmptyScriptA: a behaviour with no state whose script body does nothing.
#pragma once

#include "library.h"

struct EmptyScriptA {
  managed::EngineObject header;  // the behaviour part; no fields of its own
};
GUEST_SIZE(EmptyScriptA, 0x10);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "empty_script_a.functions.inc"
#include "script/fragment.h"
