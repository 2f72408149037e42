// ManagerObjectLink: makes its game object known to the central manager when it starts (the
// manager's message label goes under it).
#pragma once

#include "library.h"

struct ManagerObjectLink {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(ManagerObjectLink, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/manager_object_link.functions.inc"
#include "script/fragment.h"
