// WaveScroller: animates a plain water surface through the material its renderer draws with.
// Every frame it turns the engine's time into four scrolling wave offsets from the material's
// wave speed and scale, wraps each by its own period and writes them back as the wave offset and
// as the translations of the two wave matrices. It keeps nothing: all state is the material's.
#pragma once

#include "library.h"

struct WaveScroller {
  managed::EngineObject header;
};
GUEST_SIZE(WaveScroller, 0x10);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "wave_scroller.functions.inc"
#include "script/fragment.h"
