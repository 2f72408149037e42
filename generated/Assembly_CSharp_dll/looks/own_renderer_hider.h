// OwnRendererHider: switches off the renderer of the object it sits on.
#pragma once

#include "library.h"

struct OwnRendererHider {
  managed::EngineObject header;
};
GUEST_SIZE(OwnRendererHider, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/own_renderer_hider.functions.inc"
#include "script/fragment.h"
