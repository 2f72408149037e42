// FirstPersonInput: the motor of its game object, and each frame the input in the object's frame.
#include "first_person_input.h"

#include "engine_stubs.h"
#include "ground_motor.h"
#include "player/managed/class.h"
#include "script/floats.h"

Vector3 ShapeMoveInput(Frame& f, Vector3 direction) {
  if (!stub::Vector3_op_Inequality(f, direction, stub::Vector3_get_zero(f))) return direction;
  float length = Magnitude(f, direction);
  direction = stub::Vector3_op_Division(f, direction, length);
  length = stub::Mathf_Min(f, 1.0f, length);
  length = script::ToSingle(script::Widen(length) * script::Widen(length));
  return stub::Vector3_op_MultiplyVectorFloat(f, direction, length);
}

uint32_t FindOwnMotor(Frame& f, uint32_t behaviour) {
  const ClassHandle motor_class = SlotClass(f, kFpClassGroundMotor);
  return managed::CastClass(stub::Component_GetComponent(f, behaviour, motor_class), motor_class);
}

void FirstPersonInput_ctor(Frame&, gref<FirstPersonInput>) {}

// FirstPersonInput::FindMotor: the motor of the same game object, or null.
void FirstPersonInput_FindMotor(Frame& f, gref<FirstPersonInput> self) {
  self->motor = gref<GroundMotor>(FindOwnMotor(f, self.address));
}

// FirstPersonInput::FrameUpdate: the first axis drives x, the second z, shaped and turned by the
// object's rotation; the jump button held. Without a motor nothing is written.
void FirstPersonInput_FrameUpdate(Frame& f, gref<FirstPersonInput> self) {
  const gref<GroundMotor> motor = self->motor;
  if (!motor) return;
  const float a = stub::Input_GetAxis(f, SlotString(f, kFeederFirstAxis));
  const float b = stub::Input_GetAxis(f, SlotString(f, kFeederSecondAxis));
  Vector3 direction = ShapeMoveInput(f, Vector3{a, 0.0f, b});
  direction = stub::Quaternion_op_MultiplyVector(
      f, stub::Transform_get_rotation(f, stub::Component_get_transform(f, self)), direction);
  motor->moveInput = direction;
  motor->jumpHeld = stub::Input_GetButton(f, SlotString(f, kFeederJumpButton));
}
