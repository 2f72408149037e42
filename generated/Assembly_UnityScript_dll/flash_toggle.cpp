// FlashToggle: its defaults and its coroutine method.
#include "flash_toggle.h"

#include "flash_coroutine.h"

void FlashToggle_ctor(Frame& f, gref<FlashToggle> self) {
  ConstructToggle(f, self, SlotFloat(f, kFlashToggleMinWait), SlotFloat(f, kFlashToggleMaxWait));
}

// FlashToggle::Flash: a generator for this behaviour, and the enumerator it would make.
uint32_t FlashToggle_Flash(Frame& f, gref<FlashToggle> self) {
  return StartPair<FlashCoroutine, FlashCoroutineEnumerator>(
      f, self, kClassFlashCoroutine, fn::FlashCoroutine_ctor, kClassFlashCoroutineEnumerator,
      fn::FlashCoroutineEnumerator_ctor);
}
