// DelayedCall: the game's way of running a step later on a game object. Each call adds a fresh
// TimedComponent to the object and arms it; the component counts down, runs the callback once
// and destroys itself (or never runs it, when the object goes first). No state of its own.
#include "utility/delayed_call.h"

#include "engine_stubs.h"
#include "utility/timed_component.h"

namespace {

// A new timer on the object; the engine's missing-object failure for a null or destroyed one.
uint32_t AddTimer(Frame& f, gref<Object> object) {
  return stub::GameObject_AddComponent(f, object, SlotClass(f, kClassTimedComponent));
}

}  // namespace

// DelayedCall::Start: the countdown runs in frames (useFrameTime clear) or in frame time scaled
// by the central manager's time factor.
void DelayedCall_Start(Frame& f, gref<Object> object, DelegateRef callback, float duration,
                       bool useFrameTime) {
  const uint32_t timer = AddTimer(f, object);
  stub::TimedComponent_SetUp(f, timer, callback, duration, useFrameTime);
}

// DelayedCall::StartAtRate: the same, with frame time scaled by `rate` instead.
void DelayedCall_StartAtRate(Frame& f, gref<Object> object, DelegateRef callback, float duration,
                             bool useFrameTime, float rate) {
  const uint32_t timer = AddTimer(f, object);
  stub::TimedComponent_SetUpWithRate(f, timer, callback, duration, useFrameTime, rate);
}
