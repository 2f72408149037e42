// FlyAwayMover: Begin builds the axis from the reference's forward direction read three times
// (x, then z as the axis's y, then y as its z), gives a nearly flat axis a fixed climb and a
// nearly vertical one a random sideways sign, normalises it, lets a sideways drift set its x,
// and scales the x. Tick works on rate x frame time (the speed's random part is added whatever
// the frame time) and does nothing while the reference is missing.
#include "motion/fly_away_mover.h"

#include "engine_stubs.h"

namespace {

bool StrictlyBetween(float v, float low, float high) { return low < v && v < high; }

}  // namespace

void FlyAwayMover_ctor(Frame& f, gref<FlyAwayMover> self) {
  self->rate = SlotFloat(f, kFamDefaultRate);
}

void FlyAwayMover_Begin(Frame& f, gref<FlyAwayMover> self) {
  const uint32_t reference = self->reference.raw;
  if (!stub::Object_op_Implicit(f, reference)) return;
  const float x = stub::Transform_get_forward(f, reference).x;
  const float y = stub::Transform_get_forward(f, reference).z;
  const float z = stub::Transform_get_forward(f, reference).y;
  self->axis = Vector3{x, y, z};
  if (StrictlyBetween(self->axis.y, SlotFloat(f, kFamClimbLow), SlotFloat(f, kFamClimbHigh))) {
    self->axis.y = SlotFloat(f, kFamClimb);
  }
  if (StrictlyBetween(self->axis.x, SlotFloat(f, kFamSideLow), SlotFloat(f, kFamSideHigh))) {
    const int32_t r = stub::Random_Range(f, 0, 2);
    self->axis.x = static_cast<float>((-2 * r) | 1);
  }
  stub::Vector3_NormalizeInPlace(f, self.field_address(&FlyAwayMover::axis));
  if (!(self->velocity.x == SlotFloat(f, kFamStillDriftX))) {
    self->axis.x =
        stub::Vector3_get_normalized(f, self.field_address(&FlyAwayMover::velocity)).x;
  }
  self->axisRise = self->axis.y;
  self->axis.x = script::ToSingle(script::Widen(self->axis.x) *
                                  script::Widen(SlotFloat(f, kFamSideFactor)));
}

void FlyAwayMover_Tick(Frame& f, gref<FlyAwayMover> self) {
  if (!stub::Object_op_Implicit(f, self->reference.raw)) return;
  const float s =
      script::ToSingle(script::Widen(self->rate) * script::Widen(stub::Time_get_deltaTime(f)));
  self->axis.y = script::ToSingle(script::Widen(self->axis.y) +
                                  script::Widen(self->axisRise) *
                                      script::Widen(SlotFloat(f, kFamBendFactor)));
  const double boost = static_cast<double>(stub::Random_Range(f, 10, 20)) +
                       script::Widen(s) * script::Widen(SlotFloat(f, kFamSpeedFactorA)) *
                           script::Widen(SlotFloat(f, kFamSpeedFactorB));
  self->travelSpeed = script::ToSingle(script::Widen(self->travelSpeed) +
                                       script::Widen(script::ToSingle(boost)));
  const uint32_t own = stub::Component_get_transform(f, self.address);
  stub::Transform_Translate(
      f, own,
      stub::Vector3_op_MultiplyVectorFloat(
          f, stub::Vector3_op_MultiplyFloatVector(f, self->travelSpeed, self->axis), s));
  const Vector3 p = stub::Transform_get_position(f, own);
  stub::Transform_set_position(
      f, own,
      stub::Vector3_op_Addition(f, p, stub::Vector3_op_MultiplyVectorFloat(f, self->velocity, s)));
}

Vector3 FlyAwayMover_GetVelocity(Frame&, gref<FlyAwayMover> self) { return self->velocity; }

void FlyAwayMover_SetVelocity(Frame&, gref<FlyAwayMover> self, Vector3 value) {
  self->velocity = value;
}

void FlyAwayMover_Awake(Frame&, gref<FlyAwayMover>) {}
