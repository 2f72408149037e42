// UnityEngine.WaitForSeconds: the timed wait a coroutine yields (the engine's coroutine runner
// reads its duration, player/engine/scripts.h).
#include "unity_engine.h"

void WaitForSeconds_ctor(Frame&, uint32_t self, float seconds) {
  if (!self) managed::ThrowNullReference();
  gref<WaitForSecondsLayout>(self)->seconds = seconds;
}
