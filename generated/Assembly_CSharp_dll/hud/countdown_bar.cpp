// CountdownBar: the elapsed time grows by the engine's frame time (not the game's time factor);
// while the time left is at or above the stop threshold the x scale is the share of the
// duration left, with fixed y and z. Below it the bar keeps its last scale.
#include "hud/countdown_bar.h"

#include "engine_stubs.h"

void CountdownBar_ctor(Frame& f, gref<CountdownBar> self) {
  self->duration = SlotFloat(f, kCbDefaultDuration);
  self->unreadSetting = SlotFloat(f, kCbUnreadDefault);
}

void CountdownBar_UpdateBar(Frame& f, gref<CountdownBar> self) {
  self->elapsed =
      script::ToSingle(script::Widen(self->elapsed) + script::Widen(stub::Time_get_deltaTime(f)));
  const float remaining =
      script::ToSingle(script::Widen(self->duration) - script::Widen(self->elapsed));
  if (remaining < SlotFloat(f, kCbStopThreshold)) return;
  const Vector3 scale{script::ToSingle(script::Widen(remaining) / script::Widen(self->duration)),
                      SlotFloat(f, kCbScaleY), SlotFloat(f, kCbScaleZ)};
  stub::Transform_set_localScale(f, stub::Component_get_transform(f, self.address), scale);
}
