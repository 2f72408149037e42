// ScalePulse: step := pulseFactor x ((max - min) x (frame time x time factor)) as a 32-bit
// float; below the lower bound the direction becomes the grow value, else above the upper bound
// the shrink value; then every component of the scale gains step x direction. The bounds are
// tested before the step, so the scale may pass one by up to a step before it turns.
#include "motion/scale_pulse.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void ScalePulse_ctor(Frame& f, gref<ScalePulse> self) {
  self->maxScale = SlotFloat(f, kSpuDefaultMaxScale);
  self->minScale = SlotFloat(f, kSpuDefaultMinScale);
  self->pulseDirection = SlotFloat(f, kSpuDefaultDirection);
}

void ScalePulse_Tick(Frame& f, gref<ScalePulse> self) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  const double scaled = dt * script::Widen(stub::CentralManager_GetTimeFactor(
                                 f, Manager(f)));
  const float step = script::ToSingle(
      script::Widen(SlotFloat(f, kSpuPulseFactor)) *
      ((script::Widen(self->maxScale) - script::Widen(self->minScale)) * scaled));
  const uint32_t t = stub::Component_get_transform(f, self.address);
  if (stub::Transform_get_localScale(f, t).x < self->minScale) {
    self->pulseDirection = SlotFloat(f, kSpuGrowDirection);
  } else if (stub::Transform_get_localScale(f, t).x > self->maxScale) {
    self->pulseDirection = SlotFloat(f, kSpuShrinkDirection);
  }
  const Vector3 d = stub::Vector3_op_MultiplyVectorFloat(f, Vector3{step, step, step},
                                                         self->pulseDirection);
  stub::Transform_set_localScale(f, t,
                                 stub::Vector3_op_Addition(f, stub::Transform_get_localScale(f, t), d));
}
