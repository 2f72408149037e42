// FlashCoroutine: the coroutine pair of FlashToggle. Its generator holds the toggle; its
// enumerator's steps alternate between the on step (light on, a level drawn, a timed wait of a
// drawn duration; resume state 2) and the off step (light off, a timed wait of a drawn duration;
// resume state 3). It never finishes by itself.
#pragma once

#include "coroutine_pair.h"
#include "library.h"

struct FlashToggle;

struct FlashCoroutine {
  Object header;
  bref<FlashToggle> owner;  // 0x08
};
GUEST_FIELD(FlashCoroutine, owner, 0x08);
GUEST_SIZE(FlashCoroutine, 0x0C);

struct FlashCoroutineEnumerator {
  Object header;
  bref<Object> current;     // 0x08 (ScriptEnumerator)
  be<int32_t> state;        // 0x0C (ScriptEnumerator): 0, 2 (on done), 3 (off done); 1 finished
  bref<FlashToggle> owner;  // 0x10
};
GUEST_FIELD(FlashCoroutineEnumerator, current, 0x08);
GUEST_FIELD(FlashCoroutineEnumerator, state, 0x0C);
GUEST_FIELD(FlashCoroutineEnumerator, owner, 0x10);
GUEST_SIZE(FlashCoroutineEnumerator, 0x14);

// The resume states: after the on step's wait, after the off step's.
inline constexpr int32_t kFlashAfterOn = kFirstResumeState;
inline constexpr int32_t kFlashAfterOff = kFirstResumeState + 1;
inline constexpr uint32_t kSlotFlashCoroutineCreateEnumerator = 0x38;

// The on step both toggles' coroutines share: the owner's light on, a level drawn from its level
// range, a timed wait of a duration drawn from its wait range; the owner's fields are read right
// before each draw.
template <typename Enumerator>
bool ToggleOnStep(Frame& f, gref<Enumerator> self);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "flash_coroutine.functions.inc"
#include "script/fragment.h"

#include "flash_toggle.h"

template <typename Enumerator>
bool ToggleOnStep(Frame& f, gref<Enumerator> self) {
  stub::Behaviour_set_enabled(f, stub::Component_get_light(f, self->owner.get().address), true);
  const uint32_t light = stub::Component_get_light(f, self->owner.get().address);
  stub::Light_set_intensity(
      f, light, stub::Random_RangeFloat(f, self->owner->minLevel, self->owner->maxLevel));
  const float seconds = stub::Random_RangeFloat(f, self->owner->minWait, self->owner->maxWait);
  return YieldFrom(self, kFlashAfterOn, NewTimedWait(f, seconds));
}
