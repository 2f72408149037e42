// ScaleGrower: k := growthRate x frame time x time factor (a 32-bit float); the new scale is
// a + b x k from two fresh reads, so every component is multiplied by 1 + k. No clamp: the last
// step may pass the limit, and the growth then stops.
#include "motion/scale_grower.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void ScaleGrower_ctor(Frame& f, gref<ScaleGrower> self) {
  self->scaleLimit = SlotFloat(f, kSgDefaultScaleLimit);
  self->growthRate = SlotFloat(f, kSgDefaultGrowthRate);
}

void ScaleGrower_Tick(Frame& f, gref<ScaleGrower> self) {
  const uint32_t t = stub::Component_get_transform(f, self.address);
  if (!(stub::Transform_get_localScale(f, t).x < self->scaleLimit)) return;
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  const float k = script::ToSingle(
      script::Widen(self->growthRate) * dt *
      script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
  const Vector3 a = stub::Transform_get_localScale(f, t);
  const Vector3 b = stub::Transform_get_localScale(f, t);
  stub::Transform_set_localScale(
      f, t, stub::Vector3_op_Addition(f, a, stub::Vector3_op_MultiplyVectorFloat(f, b, k)));
}
