// FlipAnimation: once the interval has run out since the last flip, shows the renderer of one
// object and hides the other's (first object then second, in both phases), and restarts its clock
// whether or not it flipped.
#include "looks/flip_animation.h"

#include "engine_stubs.h"

namespace {

void SetRenderer(Frame& f, gref<Object> object, bool on) {
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, object.address), on);
}

}  // namespace

void FlipAnimation_ctor(Frame& f, gref<FlipAnimation> self) {
  self->interval = SlotFloat(f, kFaDefaultInterval);
}

void FlipAnimation_ResetTimer(Frame&, gref<FlipAnimation> self) {
  self->lastFlipTime = self->startTime;
}

void FlipAnimation_AnimationUpdate(Frame& f, gref<FlipAnimation> self) {
  if (!self->running) return;
  const float now = stub::Time_get_time(f);
  // Strict: an equal or incomparable clock is not yet due.
  if (!(script::Widen(self->lastFlipTime) + script::Widen(self->interval) < script::Widen(now))) {
    return;
  }
  if (stub::Object_op_Implicit(f, self->firstObject.get().address) &&
      stub::Object_op_Implicit(f, self->secondObject.get().address)) {
    if (self->phase == 0) {
      SetRenderer(f, self->firstObject, true);
      SetRenderer(f, self->secondObject, false);
      self->phase = self->phase + 1;
    } else if (self->phase == 1) {
      SetRenderer(f, self->firstObject, false);
      SetRenderer(f, self->secondObject, true);
      self->phase = 0;
    }
  }
  self->lastFlipTime = stub::Time_get_time(f);
}
