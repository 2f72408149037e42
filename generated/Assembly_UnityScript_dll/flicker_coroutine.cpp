// FlickerCoroutine: the flicker toggle's step.
#include "flicker_coroutine.h"

#include "flash_coroutine.h"
#include "flicker_toggle.h"

void FlickerCoroutine_ctor(Frame&, gref<FlickerCoroutine> self, gref<FlickerToggle> owner) {
  ConstructGenerator(self, owner);
}

// FlickerCoroutine::CreateEnumerator: a new enumerator in state 0 for the same toggle.
uint32_t FlickerCoroutine_CreateEnumerator(Frame& f, gref<FlickerCoroutine> self) {
  return NewEnumerator<FlickerCoroutineEnumerator>(
      f, kClassFlickerCoroutineEnumerator, fn::FlickerCoroutineEnumerator_ctor, self->owner.get());
}

void FlickerCoroutineEnumerator_ctor(Frame&, gref<FlickerCoroutineEnumerator> self,
                                     gref<FlickerToggle> owner) {
  ConstructEnumerator(self, owner);
}

// FlickerCoroutine::Step: finished, nothing; any other state the on step.
bool FlickerCoroutineEnumerator_Step(Frame& f, gref<FlickerCoroutineEnumerator> self) {
  if (self->state == kEnumeratorFinished) return false;
  return ToggleOnStep(f, self);
}
