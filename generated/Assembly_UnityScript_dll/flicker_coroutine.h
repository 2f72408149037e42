// FlickerCoroutine: the coroutine pair of FlickerToggle. Every step but a finished one is the
// toggles' on step (resume state 2); it never finishes by itself.
#pragma once

#include "coroutine_pair.h"
#include "library.h"

struct FlickerToggle;

struct FlickerCoroutine {
  Object header;
  bref<FlickerToggle> owner;  // 0x08
};
GUEST_FIELD(FlickerCoroutine, owner, 0x08);
GUEST_SIZE(FlickerCoroutine, 0x0C);

struct FlickerCoroutineEnumerator {
  Object header;
  bref<Object> current;       // 0x08 (ScriptEnumerator)
  be<int32_t> state;          // 0x0C (ScriptEnumerator): 0, 2; 1 finished
  bref<FlickerToggle> owner;  // 0x10
};
GUEST_FIELD(FlickerCoroutineEnumerator, current, 0x08);
GUEST_FIELD(FlickerCoroutineEnumerator, state, 0x0C);
GUEST_FIELD(FlickerCoroutineEnumerator, owner, 0x10);
GUEST_SIZE(FlickerCoroutineEnumerator, 0x14);

inline constexpr uint32_t kSlotFlickerCoroutineCreateEnumerator = 0x38;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "flicker_coroutine.functions.inc"
#include "script/fragment.h"
