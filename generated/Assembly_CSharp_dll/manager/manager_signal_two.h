// ManagerSignalTwo: a scene behaviour that passes the other signal to the central manager.
#pragma once

#include "library.h"

struct ManagerSignalTwo {
  managed::EngineObject header;
};
GUEST_SIZE(ManagerSignalTwo, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/manager_signal_two.functions.inc"
#include "script/fragment.h"
