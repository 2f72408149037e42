// DebugContactLogger: a trigger volume whose only effect is a debug log line. While the central
// manager's hits only block movement, every entry of an object with the player tag logs the
// class's message (with the logger as its context) when the debug switch is on.
#pragma once

#include "library.h"

struct DebugContactLogger {
  managed::EngineObject header;
};
GUEST_SIZE(DebugContactLogger, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/debug_contact_logger.functions.inc"
#include "script/fragment.h"
