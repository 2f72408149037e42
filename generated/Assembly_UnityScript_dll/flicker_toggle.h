// FlickerToggle: makes its object's light flicker. Its one coroutine (FlickerCoroutine) switches
// the light on again at every step with a newly drawn level and waits a drawn duration: the light
// stays on and its level jumps. It starts when the behaviour starts.
#pragma once

#include "flash_toggle.h"
#include "library.h"

struct FlickerToggle {
  managed::EngineObject header;
  be<float> minWait;   // 0x10
  be<float> maxWait;   // 0x14
  be<float> minLevel;  // 0x18
  be<float> maxLevel;  // 0x1C
};
GUEST_FIELD(FlickerToggle, minWait, 0x10);
GUEST_FIELD(FlickerToggle, maxWait, 0x14);
GUEST_FIELD(FlickerToggle, minLevel, 0x18);
GUEST_FIELD(FlickerToggle, maxLevel, 0x1C);
GUEST_SIZE(FlickerToggle, 0x20);

inline constexpr uint32_t kSlotFlickerToggleFlicker = 0x38;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "flicker_toggle.functions.inc"
#include "script/fragment.h"
