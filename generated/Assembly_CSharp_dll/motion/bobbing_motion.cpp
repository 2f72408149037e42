// BobbingMotion: phase += frame time x the manager's time factor; the local y becomes
// start y + amplitude x (B1 x (wave(phase) + B0)), the wave being the engine's sine, and x and z
// the start values again (so the bob also undoes horizontal moves of the local position).
#include "motion/bobbing_motion.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void BobbingMotion_ctor(Frame& f, gref<BobbingMotion> self) {
  self->startPosition = Vector3{0.0f, 0.0f, 0.0f};
  self->amplitude = SlotFloat(f, kBmDefaultAmplitude);
}

void BobbingMotion_CaptureStart(Frame& f, gref<BobbingMotion> self) {
  self->startPosition =
      stub::Transform_get_localPosition(f, stub::Component_get_transform(f, self.address));
}

void BobbingMotion_Bob(Frame& f, gref<BobbingMotion> self) {
  const Vector3 p = self->startPosition;
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  const double factor = script::Widen(
      stub::CentralManager_GetTimeFactor(f, Manager(f)));
  self->phase = script::ToSingle(script::Widen(self->phase) + dt * factor);
  const double wave = script::Widen(stub::Mathf_Sin(f, self->phase));
  const float y = script::ToSingle(
      script::Widen(p.y) +
      script::Widen(self->amplitude) *
          (script::Widen(SlotFloat(f, kBmWaveScale)) *
           (wave + script::Widen(SlotFloat(f, kBmWaveOffset)))));
  stub::Transform_set_localPosition(f, stub::Component_get_transform(f, self.address),
                                    Vector3{p.x, y, p.z});
}
