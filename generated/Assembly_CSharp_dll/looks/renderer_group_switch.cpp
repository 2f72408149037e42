// RendererGroupSwitch: the scaled clock multiplies the engine clock itself by the manager's time
// factor (both read at each use), so a change of the factor moves it at once. A switch is due
// once lastSwitchTime + interval lies strictly below it; a dead object skips the switch but the
// interval restarts all the same.
#include "looks/renderer_group_switch.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

double ScaledClock(Frame& f) {
  const double clock = script::Widen(stub::Time_get_time(f));
  return clock * script::Widen(
                     stub::CentralManager_GetTimeFactor(f, Manager(f)));
}

void SetShown(Frame& f, gref<Object> object, bool on) {
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, object.address), on);
}

}  // namespace

void RendererGroupSwitch_ctor(Frame& f, gref<RendererGroupSwitch> self) {
  self->interval = SlotFloat(f, kRgsDefaultInterval);
}

void RendererGroupSwitch_Restart(Frame& f, gref<RendererGroupSwitch> self) {
  self->lastSwitchTime = self->startTime.get();
  if (stub::Object_op_Implicit(f, self->firstObject.raw)) SetShown(f, self->firstObject, true);
  if (stub::Object_op_Implicit(f, self->secondObject.raw)) SetShown(f, self->secondObject, false);
  if (stub::Object_op_Implicit(f, self->thirdObject.raw)) SetShown(f, self->thirdObject, false);
}

void RendererGroupSwitch_HideAll(Frame& f, gref<RendererGroupSwitch> self) {
  for (const gref<Object> object : {self->firstObject.get(), self->secondObject.get(),
                                    self->thirdObject.get()}) {
    if (!stub::Object_op_Implicit(f, object.address)) continue;
    const uint32_t renderer = stub::GameObject_get_renderer(f, object.address);
    if (stub::Object_op_Implicit(f, renderer)) stub::Renderer_set_enabled(f, renderer, false);
  }
}

void RendererGroupSwitch_Cycle(Frame& f, gref<RendererGroupSwitch> self) {
  if (!(script::Widen(self->lastSwitchTime) + script::Widen(self->interval) < ScaledClock(f))) {
    return;
  }
  if (stub::Object_op_Implicit(f, self->firstObject.raw) &&
      stub::Object_op_Implicit(f, self->secondObject.raw) &&
      stub::Object_op_Implicit(f, self->thirdObject.raw)) {
    const auto phase = static_cast<uint32_t>(self->phase.get());
    if (phase <= 2) {
      SetShown(f, self->firstObject, phase == 0);
      SetShown(f, self->secondObject, phase == 1);
      SetShown(f, self->thirdObject, phase == 2);
      self->phase = phase == 2 ? 0 : self->phase + 1;
    } else if (stub::Debug_get_isDebugBuild(f)) {
      stub::Debug_Log(f, SlotString(f, kRgsBadPhase).address);
    }
  }
  self->lastSwitchTime = script::ToSingle(ScaledClock(f));
}

void RendererGroupSwitch_Start(Frame&, gref<RendererGroupSwitch>) {}
