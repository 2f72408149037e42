// SteadyMover: s := speed x time factor x frame time (a 32-bit float), then the engine's
// translation by (direction.x x s, direction.y x s, direction.z x s).
#include "motion/steady_mover.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void SteadyMover_ctor(Frame& f, gref<SteadyMover> self) {
  self->speed = SlotFloat(f, kSmDefaultSpeed);
}

void SteadyMover_Tick(Frame& f, gref<SteadyMover> self) {
  const double factor = script::Widen(
      stub::CentralManager_GetTimeFactor(f, Manager(f)));
  const double s = script::Widen(script::ToSingle(
      script::Widen(self->speed) * factor * script::Widen(stub::Time_get_deltaTime(f))));
  const Vector3 d = self->direction;
  stub::Transform_TranslateFloats(f, stub::Component_get_transform(f, self.address),
                                  script::ToSingle(script::Widen(d.x) * s),
                                  script::ToSingle(script::Widen(d.y) * s),
                                  script::ToSingle(script::Widen(d.z) * s));
}

// SteadyMover::NotifyManager: a tuning value as the manager's time factor.
void SteadyMover_NotifyManager(Frame& f, gref<SteadyMover>) {
  stub::CentralManager_SetTimeFactor(f, Manager(f),
                                     SlotFloat(f, kSmManagerFactor));
}

void SteadyMover_Awake(Frame&, gref<SteadyMover>) {}
