// ClipAutoPlayer: the request flag is cleared before the clip plays, so a failing play (a clip
// the animation lacks) still leaves it cleared.
#include "looks/clip_auto_player.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

void ClipAutoPlayer_ctor(Frame& f, gref<ClipAutoPlayer> self) {
  self->clipName = managed::EmptyString();
  self->clipSpeed = SlotFloat(f, kCapDefaultClipSpeed);
}

void ClipAutoPlayer_PlayClip(Frame& f, gref<ClipAutoPlayer> self) {
  stub::Animation_Play(f, self->animation.raw, self->clipName.get());
  stub::AnimationState_set_speed(
      f, stub::Animation_get_Item(f, self->animation.raw, self->clipName.get()), self->clipSpeed);
}

void ClipAutoPlayer_PollRequest(Frame& f, gref<ClipAutoPlayer> self) {
  if (!self->playRequested) return;
  self->playRequested = false;
  fn::ClipAutoPlayer_PlayClip(f, self);
}
