// TimedSelfHide: the object hides itself at once while the console's storage is unavailable;
// otherwise, while no play exit is busy, once its running time has passed the limit.
#include "level/timed_self_hide.h"

#include "engine_stubs.h"
#include "match/play_exit.h"

void TimedSelfHide_ctor(Frame&, gref<TimedSelfHide>) {}

void TimedSelfHide_Idle(Frame&, gref<TimedSelfHide>) {}

void TimedSelfHide_Tick(Frame& f, gref<TimedSelfHide> self) {
  self->elapsed = script::ToSingle(script::Widen(self->elapsed) +
                                   script::Widen(stub::Time_get_deltaTime(f)));
  if (!stub::ConsoleStorage_get_IsAvailable(f)) {
    self->elapsed = SlotFloat(f, kTshRestartUnavailable);
  } else {
    if (stub::PlayExit_IsBusy(f)) return;
    // Equality, and a NaN time, keep the object on.
    if (!(self->elapsed.get() > SlotFloat(f, kTshHideLimit))) return;
    self->elapsed = SlotFloat(f, kTshRestartAfterLimit);
  }
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}
