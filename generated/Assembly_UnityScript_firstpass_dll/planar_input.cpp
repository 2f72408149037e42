// PlanarInput: the motor of its game object, and each frame the screen-relative input on the
// ground plane and the limited turn toward it.
#include "planar_input.h"

#include "engine_stubs.h"
#include "first_person_input.h"
#include "ground_motor.h"
#include "script/calls.h"
#include "script/floats.h"

using script::ToSingle;
using script::Widen;

// PlanarInput::.ctor: auto-turn on at 360 degrees per second.
void PlanarInput_ctor(Frame&, gref<PlanarInput> self) {
  self->autoTurn = true;
  self->maxTurnSpeed = 360.0f;
}

void PlanarInput_FindMotor(Frame& f, gref<PlanarInput> self) {
  self->motor = gref<GroundMotor>(FindOwnMotor(f, self.address));
}

// PlanarInput::FrameUpdate: the axes as the view plane's x and y, shaped, turned into the world by
// the main camera's rotation and tilted from the view plane onto the plane of the own up axis;
// the motor's inputs; then the limited, upright turn. Without a motor or a main camera nothing is
// written.
void PlanarInput_FrameUpdate(Frame& f, gref<PlanarInput> self) {
  const gref<GroundMotor> motor = self->motor;
  if (!motor || !stub::Object_op_Implicit(f, stub::Camera_get_main(f))) return;
  const float a = stub::Input_GetAxis(f, SlotString(f, kFeederFirstAxis));
  const float b = stub::Input_GetAxis(f, SlotString(f, kFeederSecondAxis));
  Vector3 direction = ShapeMoveInput(f, Vector3{a, b, 0.0f});
  direction = stub::Quaternion_op_MultiplyVector(
      f, stub::Transform_get_rotation(f, stub::Component_get_transform(f, stub::Camera_get_main(f))),
      direction);
  const Vector3 back = stub::Vector3_op_UnaryNegation(
      f, stub::Transform_get_forward(f, stub::Component_get_transform(f, stub::Camera_get_main(f))));
  const uint32_t own = stub::Component_get_transform(f, self);
  const Vector3 up = stub::Transform_get_up(f, own);
  direction = stub::Quaternion_op_MultiplyVector(f, stub::Quaternion_FromToRotation(f, back, up),
                                                 direction);
  motor->moveInput = direction;
  motor->jumpHeld = stub::Input_GetButton(f, SlotString(f, kFeederJumpButton));
  if (self->autoTurn && SqrMagnitude(f, direction) > SlotFloat(f, kPiTurnThreshold)) {
    const float step =
        ToSingle(Widen(self->maxTurnSpeed) * Widen(stub::Time_get_deltaTime(f)));
    Vector3 facing = script::CallVirtual<Vector3>(f, self, kSlotPiTurnTowardLimited,
                                                  stub::Transform_get_forward(f, own), direction,
                                                  step);
    facing = script::CallVirtual<Vector3>(f, self, kSlotPiFlattenToPlane, facing,
                                          stub::Transform_get_up(f, own));
    stub::Transform_set_rotation(
        f, own, stub::Quaternion_LookRotationUp(f, facing, stub::Transform_get_up(f, own)));
  }
}

// PlanarInput::FlattenToPlane: the vector less its projection onto the normal.
Vector3 PlanarInput_FlattenToPlane(Frame& f, gref<PlanarInput>, Vector3 vector, Vector3 normal) {
  return stub::Vector3_op_Subtraction(f, vector, stub::Vector3_Project(f, vector, normal));
}

// PlanarInput::TurnTowardLimited: `to` when within the limit, else `from` turned by the limit
// toward it. Coinciding directions (no angle) give `to`, the facing unchanged.
Vector3 PlanarInput_TurnTowardLimited(Frame& f, gref<PlanarInput>, Vector3 from, Vector3 to,
                                      float max_degrees) {
  const float angle = stub::Vector3_Angle(f, from, to);
  const float fraction =
      angle > 0.0f ? stub::Mathf_Min(f, 1.0f, ToSingle(Widen(max_degrees) / Widen(angle))) : 1.0f;
  return stub::Vector3_Slerp(f, from, to, fraction);
}
