// CountdownTimer: the remaining time lives in the central manager; the clock only writes it.
// It neither clamps at zero nor stops by itself: the manager's setter takes every value. Two
// clocks in one scene both count the one value down.
#include "match/countdown_timer.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

}  // namespace

void CountdownTimer_ctor(Frame& f, gref<CountdownTimer> self) {
  self->startTime = SlotFloat(f, kCtStartTime);
}

// The three listener operations that stop the clock share this one body.
void CountdownTimer_Stop(Frame&, gref<CountdownTimer> self) { self->running = false; }

void CountdownTimer_StopAndReset(Frame& f, gref<CountdownTimer> self) {
  self->running = false;
  stub::CentralManager_SetTimeRemaining(f, Manager(f), self->startTime);
}

void CountdownTimer_Run(Frame&, gref<CountdownTimer> self) { self->running = true; }

void CountdownTimer_Register(Frame& f, gref<CountdownTimer> self) {
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
  stub::CentralManager_SetTimeRemaining(f, Manager(f), self->startTime);
}

void CountdownTimer_Tick(Frame& f, gref<CountdownTimer> self) {
  if (!self->running) return;
  const double left = script::Widen(stub::CentralManager_GetTimeRemaining(f, Manager(f)));
  const double step = script::Widen(stub::Time_get_deltaTime(f)) *
                      script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
  stub::CentralManager_SetTimeRemaining(f, Manager(f), script::ToSingle(left - step));
}
