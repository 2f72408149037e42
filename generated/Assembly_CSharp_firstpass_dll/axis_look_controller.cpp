// AxisLookController: the three look modes and the body lock.
#include "axis_look_controller.h"

#include "engine_stubs.h"

namespace {

// Turns an object from two input axes each update, in one of three modes. The first axis adds to
// the transform's own y angle, while the second moves an angle held in the component, clamped
// before it is written, negated, as the x angle. Arithmetic runs in double and is rounded to
// single when stored or passed on.
double Wide(float v) { return script::Widen(v); }

// The second axis moves the held angle, clamped into its limits; both stored.
void MoveSecondAngle(Frame& f, gref<AxisLookController> self) {
  const float a2 = stub::Input_GetAxis(f, SlotString(f, kAlcSecondAxisName));
  // The sum is stored before clamping: 50 held, an axis of 0.5 and a sensitivity of 40 give 70,
  // which a limit of 60 cuts to 60. Overshoot is not remembered, so turning back takes effect at
  // once.
  self->secondAxisAngle =
      script::ToSingle(Wide(self->secondAxisAngle) + Wide(a2) * Wide(self->secondAxisSensitivity));
  self->secondAxisAngle =
      stub::Mathf_ClampFloat(f, self->secondAxisAngle, self->secondAxisMin, self->secondAxisMax);
}

}  // namespace

void AxisLookController_ctor(Frame& f, gref<AxisLookController> self) {
  be<float>* fields[] = {&self->firstAxisSensitivity, &self->secondAxisSensitivity,
                         &self->firstAxisMin,         &self->firstAxisMax,
                         &self->secondAxisMin,        &self->secondAxisMax};
  // Slots are read consecutively from kAlcDefaults, so the array's order decides which default
  // each field gets.
  for (uint32_t i = 0; i < 6; ++i) *fields[i] = SlotFloat(f, kAlcDefaults + i);
  stub::MonoBehaviour_ctor(f, self.address);
}

void AxisLookController_Update(Frame& f, gref<AxisLookController> self) {
  if (self->lookMode == kAlcBothAxes) {
    const uint32_t t = stub::Component_get_transform(f, self.address);
    const Vector3 e = stub::Transform_get_eulerAngles(f, t);
    const float a1 = stub::Input_GetAxis(f, SlotString(f, kAlcFirstAxisName));
    const float turn = script::ToSingle(Wide(e.y) + Wide(a1) * Wide(self->firstAxisSensitivity));
    MoveSecondAngle(f, self);
    // The y angle was read before this write and is not wrapped: 350 plus a turn of 20 is passed
    // as 370.
    stub::Transform_set_eulerAngles(
        f, stub::Component_get_transform(f, self.address),
        Vector3{-self->secondAxisAngle, turn, SlotFloat(f, kAlcBothThirdAngle)});
  } else if (self->lookMode == kAlcFirstAxisOnly) {
    const uint32_t t = stub::Component_get_transform(f, self.address);
    const float a1 = stub::Input_GetAxis(f, SlotString(f, kAlcFirstAxisName));
    // A relative rotation, so no angle is read back or held in this mode.
    stub::Transform_RotateFloats(f, t, SlotFloat(f, kAlcFirstOnlyFirstAngle),
                                 script::ToSingle(Wide(a1) * Wide(self->firstAxisSensitivity)),
                                 SlotFloat(f, kAlcFirstOnlyThirdAngle));
  } else {
    MoveSecondAngle(f, self);
    const uint32_t t = stub::Component_get_transform(f, self.address);
    // The y angle is read only to be written back unchanged; x comes from the held angle,
    // replacing whatever the transform had.
    const Vector3 e =
        stub::Transform_get_eulerAngles(f, stub::Component_get_transform(f, self.address));
    stub::Transform_set_eulerAngles(
        f, t, Vector3{-self->secondAxisAngle, e.y, SlotFloat(f, kAlcSecondOnlyThirdAngle)});
  }
}

void AxisLookController_Start(Frame& f, gref<AxisLookController> self) {
  // The object may have no body, hence the test before the freeze.
  if (stub::Object_op_Implicit(f, stub::Component_get_rigidbody(f, self.address))) {
    stub::Rigidbody_set_freezeRotation(f, stub::Component_get_rigidbody(f, self.address), true);
  }
}
