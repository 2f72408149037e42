// OneShotEffect: Tick tests before it counts, so the effect ends in the first frame that finds
// the time left at or below the end threshold (its duration in scaled time plus up to a frame).
#include "looks/one_shot_effect.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void OneShotEffect_ctor(Frame&, gref<OneShotEffect>) {}

void OneShotEffect_Begin(Frame& f, gref<OneShotEffect> self) {
  self->effect = gref<Object>(stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, self.address), SlotClass(f, kClassParticleSystem)));
  stub::ParticleSystem_set_enableEmission(f, self->effect.raw, true);
  self->remaining = stub::ParticleSystem_get_duration(f, self->effect.raw);
}

void OneShotEffect_Restart(Frame& f, gref<OneShotEffect> self) {
  if (!stub::Object_op_Implicit(f, self->effect.raw)) return;
  stub::ParticleSystem_set_enableEmission(f, self->effect.raw, true);
  self->remaining = stub::ParticleSystem_get_duration(f, self->effect.raw);
}

void OneShotEffect_Tick(Frame& f, gref<OneShotEffect> self) {
  if (self->remaining > SlotFloat(f, kOseEndThreshold)) {
    const double dt = script::Widen(stub::Time_get_deltaTime(f));
    self->remaining = script::ToSingle(
        script::Widen(self->remaining) -
        dt * script::Widen(stub::CentralManager_GetTimeFactor(
                 f, Manager(f))));
    return;
  }
  stub::ParticleSystem_set_enableEmission(f, self->effect.raw, false);
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self->effect.raw), false);
}
