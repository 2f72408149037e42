// FlashToggle: its defaults and its coroutine method.
#include "flash_toggle.h"

#include "flash_coroutine.h"

void FlashToggle_ctor(Frame& f, gref<FlashToggle> self) {
  ConstructToggle(f, self, SlotFloat(f, kFlashToggleMinWait), SlotFloat(f, kFlashToggleMaxWait));
}

// FlashToggle::Flash: a generator for this behaviour, and the enumerator it would make.
uint32_t FlashToggle_Flash(Frame& f, gref<FlashToggle> self) {
  const auto generator = managed::New<FlashCoroutine>(SlotClass(f, kClassFlashCoroutine));
  fn::FlashCoroutine_ctor(f, generator, self);
  const auto enumerator =
      managed::New<FlashCoroutineEnumerator>(SlotClass(f, kClassFlashCoroutineEnumerator));
  fn::FlashCoroutineEnumerator_ctor(f, enumerator, generator->owner);
  return enumerator.address;
}
