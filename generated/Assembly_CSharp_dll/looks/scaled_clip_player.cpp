// ScaledClipPlayer: Begin and a replay set the unscaled clip speed; only the manager's
// time-factor notification scales it. The listener is the manager's ValueChanged event, whose
// handlers take the new factor: OnTimeFactorChanged ignores it and runs ApplyTimeFactor, which
// reads the factor anew. End removes a handler of the same target and method.
#include "looks/scaled_clip_player.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

DelegateRef FactorHandler(Frame& f, gref<ScaledClipPlayer> self) {
  return managed::NewDelegate(SlotClass(f, kClassValueChangedHandler), self.address,
                              SlotWord(f, kScpFactorHandlerMethod));
}

void SetClipSpeed(Frame& f, gref<ScaledClipPlayer> self, float speed) {
  stub::AnimationState_set_speed(
      f, stub::Animation_get_Item(f, self->animation.raw, self->clipName.get()), speed);
}

void PlayUnscaled(Frame& f, gref<ScaledClipPlayer> self) {
  stub::Animation_Play(f, self->animation.raw, self->clipName.get());
  SetClipSpeed(f, self, self->clipSpeed);
}

}  // namespace

void ScaledClipPlayer_ctor(Frame&, gref<ScaledClipPlayer>) {}

void ScaledClipPlayer_Begin(Frame& f, gref<ScaledClipPlayer> self) {
  PlayUnscaled(f, self);
  stub::CentralManager_add_ValueChanged(f, Manager(f),
                                        FactorHandler(f, self));
}

void ScaledClipPlayer_ApplyTimeFactor(Frame& f, gref<ScaledClipPlayer> self) {
  const uint32_t state = stub::Animation_get_Item(f, self->animation.raw, self->clipName.get());
  const float factor =
      stub::CentralManager_GetTimeFactor(f, Manager(f));
  stub::AnimationState_set_speed(
      f, state, script::ToSingle(script::Widen(self->clipSpeed) * script::Widen(factor)));
}

void ScaledClipPlayer_ReplayIfStopped(Frame& f, gref<ScaledClipPlayer> self) {
  if (stub::Animation_get_isPlaying(f, self->animation.raw)) return;
  PlayUnscaled(f, self);
}

void ScaledClipPlayer_End(Frame& f, gref<ScaledClipPlayer> self) {
  stub::CentralManager_remove_ValueChanged(f, Manager(f),
                                           FactorHandler(f, self));
}

void ScaledClipPlayer_OnTimeFactorChanged(Frame& f, gref<ScaledClipPlayer> self, float) {
  fn::ScaledClipPlayer_ApplyTimeFactor(f, self);
}
