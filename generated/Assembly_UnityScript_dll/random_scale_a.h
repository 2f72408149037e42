// RandomScaleA: multiplies its object's scale every frame by a factor drawn between factorMin and
// factorMax, so the factors compound.
#pragma once

#include "library.h"

struct RandomScaleA {
  managed::EngineObject header;
  be<float> factorMin;  // 0x10
  be<float> factorMax;  // 0x14
};
GUEST_FIELD(RandomScaleA, factorMin, 0x10);
GUEST_FIELD(RandomScaleA, factorMax, 0x14);
GUEST_SIZE(RandomScaleA, 0x18);

inline constexpr uint32_t kSlotRsaScriptBody = 0x38;
inline constexpr uint32_t kSlotRsaApplyFactor = 0x3C;

// What both random scalers do every frame: the scale times a factor drawn from the range.
template <typename Scaler>
void ScaleByRandomFactor(Frame& f, gref<Scaler> self);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "random_scale_a.functions.inc"
#include "script/fragment.h"

#include "engine_stubs.h"

template <typename Scaler>
void ScaleByRandomFactor(Frame& f, gref<Scaler> self) {
  const uint32_t written = stub::Component_get_transform(f, self.address);
  const uint32_t read = stub::Component_get_transform(f, self.address);
  const Vector3 v = stub::Transform_get_localScale(f, read);
  const float r = stub::Random_RangeFloat(f, self->factorMin, self->factorMax);
  stub::Transform_set_localScale(f, written, stub::Vector3_op_MultiplyVectorFloat(f, v, r));
}
