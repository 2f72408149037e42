// EmptyScriptB: a behaviour with no state and one method that does nothing.
#pragma once

#include "library.h"

struct EmptyScriptB {
  managed::EngineObject header;  // the behaviour part; no fields of its own
};
GUEST_SIZE(EmptyScriptB, 0x10);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "empty_script_b.functions.inc"
#include "script/fragment.h"
