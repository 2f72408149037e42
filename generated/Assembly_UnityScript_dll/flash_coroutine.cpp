// FlashCoroutine: the flash toggle's on and off steps.
#include "flash_coroutine.h"

#include "engine_stubs.h"
#include "flash_toggle.h"

void FlashCoroutine_ctor(Frame&, gref<FlashCoroutine> self, gref<FlashToggle> owner) {
  ConstructGenerator(self, owner);
}

// FlashCoroutine::CreateEnumerator: a new enumerator in state 0 for the same toggle.
uint32_t FlashCoroutine_CreateEnumerator(Frame& f, gref<FlashCoroutine> self) {
  return NewEnumerator<FlashCoroutineEnumerator>(
      f, kClassFlashCoroutineEnumerator, fn::FlashCoroutineEnumerator_ctor, self->owner.get());
}

void FlashCoroutineEnumerator_ctor(Frame&, gref<FlashCoroutineEnumerator> self,
                                   gref<FlashToggle> owner) {
  ConstructEnumerator(self, owner);
}

// FlashCoroutine::Step: after the on step's wait the off step; finished, nothing; any other
// state the on step.
bool FlashCoroutineEnumerator_Step(Frame& f, gref<FlashCoroutineEnumerator> self) {
  switch (self->state) {
    case kEnumeratorFinished: return false;
    case kFlashAfterOn: {
      stub::Behaviour_set_enabled(f, stub::Component_get_light(f, self->owner.get().address),
                                  false);
      const float seconds = stub::Random_RangeFloat(f, self->owner->minWait, self->owner->maxWait);
      return YieldFrom(self, kFlashAfterOff, NewTimedWait(f, seconds));
    }
    default: return ToggleOnStep(f, self);
  }
}
