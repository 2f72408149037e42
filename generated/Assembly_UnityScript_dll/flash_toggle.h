// FlashToggle: makes its object's light flash. Its one coroutine (FlashCoroutine) switches the
// light on at a level drawn from the level range for a duration drawn from the wait range, then
// off for another drawn duration, and starts over; it starts when the behaviour starts.
#pragma once

#include "library.h"

struct FlashToggle {
  managed::EngineObject header;
  be<float> minWait;   // 0x10: the wait range's lower end, seconds
  be<float> maxWait;   // 0x14
  be<float> minLevel;  // 0x18: the level range's lower end
  be<float> maxLevel;  // 0x1C
};
GUEST_FIELD(FlashToggle, minWait, 0x10);
GUEST_FIELD(FlashToggle, maxWait, 0x14);
GUEST_FIELD(FlashToggle, minLevel, 0x18);
GUEST_FIELD(FlashToggle, maxLevel, 0x1C);
GUEST_SIZE(FlashToggle, 0x20);

inline constexpr uint32_t kSlotFlashToggleFlash = 0x38;

// The constructor both toggles share: the base first, then the two waits and the level range's
// upper end of 1 (minLevel keeps its zero).
template <typename Toggle>
void ConstructToggle(Frame& f, gref<Toggle> self, float min_wait, float max_wait);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "flash_toggle.functions.inc"
#include "script/fragment.h"

#include "engine_stubs.h"

template <typename Toggle>
void ConstructToggle(Frame& f, gref<Toggle> self, float min_wait, float max_wait) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->minWait = min_wait;
  self->maxWait = max_wait;
  self->maxLevel = 1.0f;
}
