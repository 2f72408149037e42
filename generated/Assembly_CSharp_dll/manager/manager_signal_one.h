// ManagerSignalOne: a scene behaviour that passes one signal to the central manager.
#pragma once

#include "library.h"

struct ManagerSignalOne {
  managed::EngineObject header;
};
GUEST_SIZE(ManagerSignalOne, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/manager_signal_one.functions.inc"
#include "script/fragment.h"
