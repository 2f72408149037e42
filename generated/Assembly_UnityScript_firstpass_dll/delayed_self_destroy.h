// DelayedSelfDestroy: the behaviour that removes its game object a set time after it starts,
// through the engine's delayed invocation by name, optionally letting the children live on.
#pragma once

#include "library.h"

struct DelayedSelfDestroy {
  managed::EngineObject header;
  be<float> delaySeconds;     // 0x10: read once, at start
  bbool detachChildrenFirst;  // 0x14
  uint8_t pad15[3];
};
GUEST_FIELD(DelayedSelfDestroy, delaySeconds, 0x10);
GUEST_FIELD(DelayedSelfDestroy, detachChildrenFirst, 0x14);
GUEST_SIZE(DelayedSelfDestroy, 0x18);

inline constexpr uint32_t kSlotDsdDestroyNow = 0x38;
inline constexpr uint32_t kSlotDsdScheduleDestroy = 0x3C;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "delayed_self_destroy.functions.inc"
#include "script/fragment.h"
