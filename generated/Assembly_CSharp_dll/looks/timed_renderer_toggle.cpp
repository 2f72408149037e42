// TimedRendererToggle: the cycle time runs on the engine's frame time (not the game's time
// factor) and wraps by setting a value, dropping what lay beyond the limit. Part k of n shows
// while the time lies in [k/n, (k+1)/n), the last part also at exactly 1. Every element access
// is index-checked; Advance switches its two renderers without a truth test.
#include "looks/timed_renderer_toggle.h"

#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/math.h"

namespace {

gref<ArrayOf<gref<Object>>> Parts(gref<TimedRendererToggle> self) {
  const gref<ArrayOf<gref<Object>>> parts = self->parts;
  if (!parts) managed::ThrowNullReference();
  return parts;
}

void SwitchPart(Frame& f, gref<Object> part, bool on) {
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, part.address), on);
}

}  // namespace

void TimedRendererToggle_ctor(Frame& f, gref<TimedRendererToggle> self) {
  self->unreadSetting = SlotFloat(f, kTrtUnreadDefault);
}

void TimedRendererToggle_HideAll(Frame& f, gref<TimedRendererToggle> self) {
  const gref<ArrayOf<gref<Object>>> parts = Parts(self);
  for (uint32_t i = 0; i < parts->length(); ++i) {
    const gref<Object> part = parts->at(i);
    if (stub::Object_op_Implicit(f, part.address)) SwitchPart(f, part, false);
  }
}

void TimedRendererToggle_Restart(Frame& f, gref<TimedRendererToggle> self) {
  TimedRendererToggle_HideAll(f, self);
  self->cycleTime = SlotFloat(f, kTrtCycleStart);
}

void TimedRendererToggle_Advance(Frame& f, gref<TimedRendererToggle> self) {
  self->cycleTime =
      script::ToSingle(script::Widen(self->cycleTime) + script::Widen(stub::Time_get_deltaTime(f)));
  if (self->cycleTime > SlotFloat(f, kTrtCycleLimit)) self->cycleTime = SlotFloat(f, kTrtCycleWrap);
  const gref<ArrayOf<gref<Object>>> parts = Parts(self);
  const auto n = static_cast<float>(parts->length());
  int32_t k = managed::SaturatingToInt32(script::Widen(self->cycleTime) * script::Widen(n));
  if (static_cast<int64_t>(k) >= static_cast<int64_t>(parts->length())) k = k - 1;
  SwitchPart(f, parts->at(static_cast<uint32_t>(self->currentIndex.get())), false);
  SwitchPart(f, parts->at(static_cast<uint32_t>(k)), true);
  self->currentIndex = k;
}
