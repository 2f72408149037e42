// FlickerToggle: its defaults and its coroutine method.
#include "flicker_toggle.h"

#include "flicker_coroutine.h"

void FlickerToggle_ctor(Frame& f, gref<FlickerToggle> self) {
  ConstructToggle(f, self, SlotFloat(f, kFlickerToggleMinWait),
                  SlotFloat(f, kFlickerToggleMaxWait));
}

// FlickerToggle::Flicker: a generator for this behaviour, and the enumerator it would make.
uint32_t FlickerToggle_Flicker(Frame& f, gref<FlickerToggle> self) {
  return StartPair<FlickerCoroutine, FlickerCoroutineEnumerator>(
      f, self, kClassFlickerCoroutine, fn::FlickerCoroutine_ctor, kClassFlickerCoroutineEnumerator,
      fn::FlickerCoroutineEnumerator_ctor);
}
