// NameProbeLogger: composes 80 names from two fixed texts and two counters and, in a debug build,
// logs each name for which the engine has a scene of that name.
#pragma once

#include "library.h"

struct NameProbeLogger {
  managed::EngineObject header;
};
GUEST_SIZE(NameProbeLogger, 0x10);

constexpr int32_t kProbeFirstFrom = 1;
constexpr int32_t kProbeFirstTo = 4;
constexpr int32_t kProbeSecondCount = 20;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/name_probe_logger.functions.inc"
#include "script/fragment.h"
