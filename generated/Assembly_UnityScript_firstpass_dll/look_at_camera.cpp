// LookAtCamera: the rigid body frozen at start, then the turn every frame.
#include "look_at_camera.h"

#include "engine_stubs.h"
#include "script/floats.h"

void LookAtCamera_ctor(Frame& f, gref<LookAtCamera> self) {
  self->turnDamping = SlotFloat(f, kLacTurnDamping);
  self->smoothTurn = true;
}

// LookAtCamera::FreezeBody: physics no longer turns an object with a rigid body.
void LookAtCamera_FreezeBody(Frame& f, gref<LookAtCamera> self) {
  const uint32_t body = stub::Component_get_rigidbody(f, self);
  if (stub::Object_op_Implicit(f, body)) stub::Rigidbody_set_freezeRotation(f, body, true);
}

// LookAtCamera::TurnToTarget: straight at the target, or damped from the current rotation by
// turnDamping x frame time (unclamped).
void LookAtCamera_TurnToTarget(Frame& f, gref<LookAtCamera> self) {
  const gref<Object> target = self->lookTarget;
  if (!stub::Object_op_Implicit(f, target)) return;
  const uint32_t own = stub::Component_get_transform(f, self);
  if (!self->smoothTurn) {
    stub::Transform_LookAt(f, own, target);
    return;
  }
  const Vector3 direction = stub::Vector3_op_Subtraction(
      f, stub::Transform_get_position(f, target), stub::Transform_get_position(f, own));
  const Quaternion wanted = stub::Quaternion_LookRotation(f, direction);
  const float t = script::ToSingle(script::Widen(self->turnDamping) *
                                   script::Widen(stub::Time_get_deltaTime(f)));
  stub::Transform_set_rotation(
      f, own, stub::Quaternion_Slerp(f, stub::Transform_get_rotation(f, own), wanted, t));
}
