// InputSourceUpdater: the behaviour that rebuilds the button words of the input source registry
// once per frame, before the input controllers read them (it stands first in its scene).
#pragma once

#include "library.h"

struct InputSourceUpdater {
  managed::EngineObject header;
};
GUEST_SIZE(InputSourceUpdater, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/input_source_updater.functions.inc"
#include "script/fragment.h"
