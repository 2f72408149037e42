// LevelSelectOnStart: selects a level in the central manager when it starts.
#pragma once

#include "library.h"

struct LevelSelectOnStart {
  managed::EngineObject header;
  be<int32_t> level;  // 0x10
};
GUEST_FIELD(LevelSelectOnStart, level, 0x10);
GUEST_SIZE(LevelSelectOnStart, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/level_select_on_start.functions.inc"
#include "script/fragment.h"
