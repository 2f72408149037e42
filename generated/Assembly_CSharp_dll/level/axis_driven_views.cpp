// The axis-driven views. The deflection d = (first axis, the class's middle constant, second
// axis) counts when its length is above the class's dead zone (equal or NaN is rest); then the
// target weight is the length and the home weight the full-weight constant minus it, neither
// clamped, so a long deflection carries the blend beyond the target. Sums and products run in
// double precision and are stored as floats.
#include "level/axis_driven_views.h"

#include "engine_stubs.h"

namespace {

struct Weights {
  bool deflected = false;
  double target = 0.0;  // t
  double home = 0.0;    // w
};

Weights Deflection(Frame& f, StringRef first, StringRef second, uint32_t middle, uint32_t dead_zone,
                   uint32_t full_weight) {
  const float a = stub::Input_GetAxis(f, first);
  const float b = stub::Input_GetAxis(f, second);
  const float m =
      stub::Vector3_get_magnitude(f, f.AllocValue(Vector3{a, SlotFloat(f, middle), b}));
  Weights w;
  w.deflected = m > SlotFloat(f, dead_zone);
  if (w.deflected) {
    w.target = script::Widen(m);
    w.home = script::Widen(SlotFloat(f, full_weight)) - script::Widen(m);
  }
  return w;
}

float Blend(float home, double w, float target, double t) {
  return script::ToSingle(script::Widen(home) * w + script::Widen(target) * t);
}

uint32_t TransformOf(Frame& f, uint32_t component) {
  return stub::Component_get_transform(f, component);
}
Vector3 PositionOf(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, TransformOf(f, component));
}

}  // namespace

void AxisBlendView_ctor(Frame& f, gref<AxisBlendView> self) {
  self->FirstAxis = SlotString(f, kAdvFirstAxis);
  self->SecondAxis = SlotString(f, kAdvSecondAxis);
  self->HomeValue = SlotFloat(f, kAbvHomeValue);
  self->TargetValue = SlotFloat(f, kAbvTargetValue);
}

void AxisBlendView_Start(Frame& f, gref<AxisBlendView> self) {
  self->HomeValue = stub::Camera_get_fieldOfView(f, self->View.raw);
  self->HomePosition = PositionOf(f, self->View.raw);
}

void AxisBlendView_Update(Frame& f, gref<AxisBlendView> self) {
  const Weights d = Deflection(f, self->FirstAxis.get(), self->SecondAxis.get(), kAbvMiddle,
                               kAbvDeadZone, kAbvFullWeight);
  const uint32_t view = self->View.raw;
  if (!d.deflected) {
    stub::Transform_set_position(f, TransformOf(f, view), self->HomePosition);
    stub::Camera_set_fieldOfView(f, view, self->HomeValue);
    return;
  }
  const Vector3 home = self->HomePosition;
  const Vector3 target = PositionOf(f, self->Target.raw);
  stub::Transform_set_position(f, TransformOf(f, view),
                               Vector3{Blend(home.x, d.home, target.x, d.target),
                                       Blend(home.y, d.home, target.y, d.target),
                                       Blend(home.z, d.home, target.z, d.target)});
  stub::Camera_set_fieldOfView(f, view, Blend(self->HomeValue, d.home, self->TargetValue, d.target));
}

void AxisViewSwitch_ctor(Frame& f, gref<AxisViewSwitch> self) {
  self->FirstAxis = SlotString(f, kAdvFirstAxis);
  self->SecondAxis = SlotString(f, kAdvSecondAxis);
}

void AxisViewSwitch_Start(Frame&, gref<AxisViewSwitch>) {}

void AxisViewSwitch_Update(Frame& f, gref<AxisViewSwitch> self) {
  const Weights d = Deflection(f, self->FirstAxis.get(), self->SecondAxis.get(), kAvsMiddle,
                               kAvsDeadZone, kAvsFullWeight);
  const uint32_t alt = self->AltView.raw;
  if (!d.deflected) {
    stub::Transform_set_position(f, TransformOf(f, alt), PositionOf(f, self->Anchor.raw));
    stub::Behaviour_set_enabled(f, alt, false);
    stub::Behaviour_set_enabled(f, self->MainView.raw, true);
    return;
  }
  stub::Behaviour_set_enabled(f, alt, true);
  stub::Behaviour_set_enabled(f, self->MainView.raw, false);
  const Vector3 anchor = PositionOf(f, self->Anchor.raw);
  const float low = PositionOf(f, self->HeightReference.raw).y;
  stub::Transform_set_position(f, TransformOf(f, alt),
                               Vector3{anchor.x, Blend(low, d.home, anchor.y, d.target), anchor.z});
}
