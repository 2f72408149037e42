// TimedComponent: the one-shot timer. A caller adds one to a game object and sets it up with a
// callback and a delay; each update counts the delay down, and the first update that begins with
// the time up runs the callback and destroys the component.
#include "utility/timed_component.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "player/managed/delegate.h"

// --- Set-up: each writes only its own fields ---

void TimedComponent_SetUp(Frame& f, gref<TimedComponent> self, DelegateRef on_done, float time,
                          bool time_based) {
  self->OnDone = on_done;
  self->TimeLeft = time;
  self->TimeBased = time_based;
  self->FixedRate = false;
}

void TimedComponent_SetUpWithRate(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                  float time, bool time_based, float rate) {
  self->OnDone = on_done;
  self->TimeLeft = time;
  self->TimeBased = time_based;
  self->Rate = rate;
  self->FixedRate = true;
}

void TimedComponent_SetUpWithArgument(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                      gref<Object> argument, float time, bool time_based) {
  self->OnDoneWithArgument = on_done;
  self->Argument = argument;
  self->TimeLeft = time;
  self->TimeBased = time_based;
  self->FixedRate = false;
}

void TimedComponent_SetUpWithTick(Frame& f, gref<TimedComponent> self, DelegateRef on_done,
                                  DelegateRef on_tick, float time, bool time_based) {
  self->OnDone = on_done;
  self->OnTick = on_tick;
  self->TimeLeft = time;
  self->TimeBased = time_based;
  self->FixedRate = false;
}

// --- The engine's per-frame message ---

void TimedComponent_Update(Frame& f, gref<TimedComponent> self) {
  if (self->OnTick) managed::InvokeDelegate(f, self->OnTick.get());

  // The end test looks at the time the previous update left; an ordered comparison, so a time
  // that is not a number never ends the timer. A component the engine reports as destroyed
  // does not fire.
  const bool exists = stub::Object_op_Inequality(f, self, 0u);
  if (exists && self->TimeLeft <= SlotFloat(f, kTcEndThreshold)) {
    if (self->OnDone) {
      managed::InvokeDelegate(f, self->OnDone.get());
    } else if (self->OnDoneWithArgument) {
      managed::InvokeDelegate(f, self->OnDoneWithArgument.get(), self->Argument.get());
    }
    stub::Object_Destroy(f, self);
    return;
  }

  const double left = self->TimeLeft;
  if (!self->TimeBased) {
    self->TimeLeft = static_cast<float>(left - static_cast<double>(SlotFloat(f, kTcFixedStep)));
  } else if (self->FixedRate) {
    const float frame_time = stub::Time_get_deltaTime(f);
    self->TimeLeft = static_cast<float>(
        left - static_cast<double>(self->Rate) * static_cast<double>(frame_time));
  } else {
    const float frame_time = stub::Time_get_deltaTime(f);
    const auto manager = Manager(f);
    const float factor = stub::CentralManager_GetTimeFactor(f, manager);
    self->TimeLeft = static_cast<float>(
        left - static_cast<double>(frame_time) * static_cast<double>(factor));
  }
}
