// GroundMotor: construction and binding, the two update entry points with the platform velocity
// measurement, the motor step, the steering, gravity and jumps, the ground contacts and the
// velocity shaping, and the public queries and setters.
#include "ground_motor.h"

#include "engine_stubs.h"
#include "motor_jump_settings.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "motor_slide_settings.h"
#include "platform_velocity_coroutine.h"
#include "platform_velocity_enumerator.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "script/calls.h"
#include "script/floats.h"

using script::ToSingle;
using script::Widen;

namespace {

bool CarriesPlatformVelocity(int32_t mode) {
  return mode == kTransferOnLeave || mode == kTransferAndKeep;
}

}  // namespace

// --- Construction and binding ---

// GroundMotor::.ctor: grounded, control on, fixed-step mode, no input, its four settings objects.
void GroundMotor_ctor(Frame& f, gref<GroundMotor> self) {
  self->controlEnabled = true;
  self->fixedStepMode = true;
  self->moveInput = stub::Vector3_get_zero(f);
  const auto movement =
      managed::New<MotorMovementSettings>(SlotClass(f, kFpClassMotorMovementSettings));
  fn::MotorMovementSettings_ctor(f, movement);
  self->movementSettings = movement;
  const auto jump = managed::New<MotorJumpSettings>(SlotClass(f, kFpClassMotorJumpSettings));
  fn::MotorJumpSettings_ctor(f, jump);
  self->jumpSettings = jump;
  const auto platform =
      managed::New<MotorPlatformSettings>(SlotClass(f, kFpClassMotorPlatformSettings));
  fn::MotorPlatformSettings_ctor(f, platform);
  self->platformSettings = platform;
  const auto slide = managed::New<MotorSlideSettings>(SlotClass(f, kFpClassMotorSlideSettings));
  fn::MotorSlideSettings_ctor(f, slide);
  self->slideSettings = slide;
  self->isGrounded = true;
  self->contactNormal = stub::Vector3_get_zero(f);
  self->previousContactNormal = stub::Vector3_get_zero(f);
}

// GroundMotor::BindComponents: the own character controller (class-verified) and transform.
void GroundMotor_BindComponents(Frame& f, gref<GroundMotor> self) {
  const ClassHandle controller_class = SlotClass(f, kFpClassCharacterController);
  const uint32_t controller = managed::CastClass(
      stub::Component_GetComponent(f, self, controller_class), controller_class);
  self->collisionController = gref<Object>(controller);
  self->bodyTransform = gref<Object>(stub::Component_get_transform(f, self));
}

// --- Update entry points ---

// GroundMotor::FrameUpdate: the motor step, in frame mode only.
void GroundMotor_FrameUpdate(Frame& f, gref<GroundMotor> self) {
  if (!self->fixedStepMode) fn::GroundMotor_MotorStep(f, self);
}

// GroundMotor::FixedStepUpdate: measures the velocity of the anchor point on the current platform
// (skipped in the step after a take-over, which only records the matrix), then the motor step in
// fixed-step mode.
void GroundMotor_FixedStepUpdate(Frame& f, gref<GroundMotor> self) {
  const gref<MotorPlatformSettings> p = self->platformSettings;
  if (p->platformEnabled) {
    if (stub::Object_op_Inequality(f, p->currentPlatform, 0u)) {
      if (!p->platformChanged) {
        const Matrix4x4 now = stub::Transform_get_localToWorldMatrix(f, p->currentPlatform);
        const Vector3 point_now = MultiplyPoint3x4(f, now, p->platformLocalPoint);
        const Vector3 point_then =
            MultiplyPoint3x4(f, p->lastPlatformMatrix, p->platformLocalPoint);
        p->platformVelocity = stub::Vector3_op_Division(
            f, stub::Vector3_op_Subtraction(f, point_now, point_then),
            stub::Time_get_deltaTime(f));
      }
      p->lastPlatformMatrix = stub::Transform_get_localToWorldMatrix(f, p->currentPlatform);
      p->platformChanged = false;
    } else {
      p->platformVelocity = stub::Vector3_get_zero(f);
    }
  }
  if (self->fixedStepMode) fn::GroundMotor_MotorStep(f, self);
}

// --- The motor step ---

// GroundMotor::MotorStep: steer, fall and jump, follow the platform, move the controller (pressed
// onto the ground while grounded), take over a touched platform, measure the achieved velocity
// without sideways deflection, switch between grounded and airborne, re-anchor on the platform.
void GroundMotor_MotorStep(Frame& f, gref<GroundMotor> self) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  const gref<MotorJumpSettings> j = self->jumpSettings;
  const gref<MotorPlatformSettings> p = self->platformSettings;
  const gref<Object> body = self->bodyTransform;
  const gref<Object> controller = self->collisionController;

  Vector3 velocity = m->currentVelocity;
  velocity = fn::GroundMotor_SteerVelocity(f, self, velocity);
  velocity = fn::GroundMotor_ApplyJumpAndFall(f, self, velocity);

  // Carried along with the platform: its anchor's displacement and its turn about the vertical.
  Vector3 displacement = stub::Vector3_get_zero(f);
  if (fn::GroundMotor_MovesWithPlatform(f, self)) {
    const Vector3 anchor = stub::Transform_TransformPoint(f, p->currentPlatform, p->platformLocalPoint);
    displacement = stub::Vector3_op_Subtraction(f, anchor, p->platformWorldPoint);
    if (stub::Vector3_op_Inequality(f, displacement, stub::Vector3_get_zero(f))) {
      stub::CharacterController_Move(f, controller, displacement);
    }
    const Quaternion world = stub::Quaternion_op_Multiply(
        f, stub::Transform_get_rotation(f, p->currentPlatform), p->platformLocalRotation);
    const Quaternion change =
        stub::Quaternion_op_Multiply(f, world, stub::Quaternion_Inverse(f, p->platformWorldRotation));
    const float yaw = EulerAngles(f, change).y;
    if (yaw != 0.0f) stub::Transform_Rotate(f, body, 0.0f, yaw, 0.0f);
  }

  const Vector3 last_position = stub::Transform_get_position(f, body);
  Vector3 offset = stub::Vector3_op_MultiplyVectorFloat(f, velocity, stub::Time_get_deltaTime(f));
  const float push_down =
      stub::Mathf_Max(f, stub::CharacterController_get_stepOffset(f, controller),
                      Magnitude(f, Vector3{offset.x, 0.0f, offset.z}));
  if (self->isGrounded) {
    offset = stub::Vector3_op_Subtraction(
        f, offset, stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_up(f), push_down));
  }
  p->touchedPlatform = gref<Object>();
  self->contactNormal = stub::Vector3_get_zero(f);
  m->lastCollisionFlags = stub::CharacterController_Move(f, controller, offset);
  m->previousContactPoint = m->lastContactPoint;
  self->previousContactNormal = self->contactNormal;

  if (p->platformEnabled && stub::Object_op_Inequality(f, p->currentPlatform, p->touchedPlatform) &&
      stub::Object_op_Inequality(f, p->touchedPlatform, 0u)) {
    p->currentPlatform = p->touchedPlatform.get();
    p->lastPlatformMatrix = stub::Transform_get_localToWorldMatrix(f, p->touchedPlatform);
    p->platformChanged = true;
  }

  // The achieved velocity, its horizontal part laid along the wanted one and no longer.
  // A frame of no length measures nothing: the velocity stays the one wanted (a quotient by the
  // zero time would leave NaN in the velocity, and through it in every later position).
  const Vector3 old_horizontal{velocity.x, 0.0f, velocity.z};
  const Vector3 moved =
      stub::Vector3_op_Subtraction(f, stub::Transform_get_position(f, body), last_position);
  const float step_time = stub::Time_get_deltaTime(f);
  m->currentVelocity =
      step_time > 0.0f ? stub::Vector3_op_Division(f, moved, step_time) : velocity;
  const Vector3 achieved = m->currentVelocity;
  const Vector3 new_horizontal{achieved.x, 0.0f, achieved.z};
  if (stub::Vector3_op_Equality(f, old_horizontal, stub::Vector3_get_zero(f))) {
    m->currentVelocity = Vector3{0.0f, achieved.y, 0.0f};
  } else {
    const float ratio = ToSingle(Widen(stub::Vector3_Dot(f, new_horizontal, old_horizontal)) /
                                 Widen(SqrMagnitude(f, old_horizontal)));
    m->currentVelocity = stub::Vector3_op_Addition(
        f, stub::Vector3_op_MultiplyVectorFloat(f, old_horizontal, stub::Mathf_Clamp01(f, ratio)),
        stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_up(f), achieved.y));
  }
  if (Widen(m->currentVelocity.y) < Widen(velocity.y) - Widen(SlotFloat(f, kGmVerticalTolerance))) {
    if (m->currentVelocity.y < 0.0f) {
      m->currentVelocity.y = velocity.y;  // pushed down faster than wanted
    } else {
      j->jumpHoldActive = false;  // the rise was blocked
    }
  }

  // Grounded and airborne.
  if (self->isGrounded && !(self->contactNormal.y > SlotFloat(f, kGmGroundLostThreshold))) {
    self->isGrounded = false;
    if (p->platformEnabled && CarriesPlatformVelocity(p->transferMode)) {
      m->carriedVelocity = p->platformVelocity;
      m->currentVelocity = stub::Vector3_op_Addition(f, m->currentVelocity, p->platformVelocity);
    }
    stub::Component_SendMessageOptions(f, self, SlotString(f, kGmGroundLostMessage),
                                       kDontRequireReceiver);
    stub::Transform_set_position(
        f, body,
        stub::Vector3_op_Addition(
            f, stub::Transform_get_position(f, body),
            stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_up(f), push_down)));
  } else if (!self->isGrounded && self->contactNormal.y > SlotFloat(f, kGmLandingThreshold)) {
    self->isGrounded = true;
    j->isJumping = false;
    const auto coroutine =
        managed::New<PlatformVelocityCoroutine>(SlotClass(f, kFpClassPlatformVelocityCoroutine));
    fn::PlatformVelocityCoroutine_ctor(f, coroutine, self);
    const auto enumerator =
        managed::New<PlatformVelocityEnumerator>(SlotClass(f, kFpClassPlatformVelocityEnumerator));
    fn::PlatformVelocityEnumerator_ctor(f, enumerator, self);
    stub::MonoBehaviour_StartCoroutine(f, self, enumerator);
    stub::Component_SendMessageOptions(f, self, SlotString(f, kGmLandingMessage),
                                       kDontRequireReceiver);
  }

  // Re-anchored on the platform: the point at the controller's lower part and the rotation.
  if (fn::GroundMotor_MovesWithPlatform(f, self)) {
    const Vector3 centre = stub::CharacterController_get_center(f, controller);
    const float lift = ToSingle(
        Widen(centre.y) -
        Widen(SlotFloat(f, kGmAnchorHeightFactor)) *
            Widen(stub::CharacterController_get_height(f, controller)) +
        Widen(stub::CharacterController_get_radius(f, controller)));
    p->platformWorldPoint = stub::Vector3_op_Addition(
        f, stub::Transform_get_position(f, body),
        stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_up(f), lift));
    p->platformLocalPoint =
        stub::Transform_InverseTransformPoint(f, p->currentPlatform, p->platformWorldPoint);
    p->platformWorldRotation = stub::Transform_get_rotation(f, body);
    p->platformLocalRotation = stub::Quaternion_op_Multiply(
        f, stub::Quaternion_Inverse(f, stub::Transform_get_rotation(f, p->currentPlatform)),
        p->platformWorldRotation);
  }
}

// --- Steering, gravity and jumps ---

// GroundMotor::SteerVelocity: the velocity turned toward the wanted one (the input's, or down a
// slope that is too steep; plus the carried platform velocity in TransferAndKeep), laid along the
// ground, by at most the acceleration limit of one step. In the air without control it keeps its
// momentum.
Vector3 GroundMotor_SteerVelocity(Frame& f, gref<GroundMotor> self, Vector3 velocity) {
  const gref<MotorSlideSettings> s = self->slideSettings;
  const gref<MotorPlatformSettings> p = self->platformSettings;
  const gref<MotorMovementSettings> m = self->movementSettings;
  if (!self->controlEnabled) self->moveInput = stub::Vector3_get_zero(f);
  Vector3 desired = stub::Vector3_get_zero(f);
  if (self->isGrounded && script::CallVirtual<bool>(f, self, kSlotGmIsTooSteep)) {
    const Vector3 normal = self->contactNormal;
    const Vector3 slide = Normalized(f, Vector3{normal.x, 0.0f, normal.z});
    const Vector3 along = stub::Vector3_Project(f, self->moveInput, slide);
    desired = stub::Vector3_op_Addition(
        f,
        stub::Vector3_op_Addition(
            f, slide, stub::Vector3_op_MultiplyVectorFloat(f, along, s->slideSpeedFactor)),
        stub::Vector3_op_MultiplyVectorFloat(
            f, stub::Vector3_op_Subtraction(f, self->moveInput, along), s->slideSteerFactor));
    desired = stub::Vector3_op_MultiplyVectorFloat(f, desired, s->slideSpeed);
  } else {
    desired = fn::GroundMotor_DesiredVelocity(f, self);
  }
  if (p->platformEnabled && p->transferMode == kTransferAndKeep) {
    desired = stub::Vector3_op_Addition(f, desired, m->carriedVelocity);
    desired.y = 0.0f;
  }
  if (self->isGrounded) {
    desired = fn::GroundMotor_AlignVelocityToGround(f, self, desired, self->contactNormal);
  } else {
    velocity.y = 0.0f;
  }
  const float max_change = ToSingle(
      Widen(script::CallVirtual<float>(f, self, kSlotGmMaxAcceleration, bool(self->isGrounded))) *
      Widen(stub::Time_get_deltaTime(f)));
  Vector3 change = stub::Vector3_op_Subtraction(f, desired, velocity);
  if (Widen(SqrMagnitude(f, change)) > Widen(max_change) * Widen(max_change)) {
    change = stub::Vector3_op_MultiplyVectorFloat(f, Normalized(f, change), max_change);
  }
  if (self->isGrounded || self->controlEnabled) velocity = stub::Vector3_op_Addition(f, velocity, change);
  if (self->isGrounded) velocity.y = stub::Mathf_Min(f, velocity.y, 0.0f);
  return velocity;
}

// GroundMotor::ApplyJumpAndFall: the press stamp and its release, gravity (on the ground from at
// most 0, in the air from the achieved vertical speed, held jumps compensated for their extra
// time, the fall speed limited), and on the ground the start of a jump pressed within the window.
Vector3 GroundMotor_ApplyJumpAndFall(Frame& f, gref<GroundMotor> self, Vector3 velocity) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  const gref<MotorJumpSettings> j = self->jumpSettings;
  const gref<MotorPlatformSettings> p = self->platformSettings;
  if (!self->jumpHeld || !self->controlEnabled) {
    j->jumpHoldActive = false;
    j->jumpPressTime = kNoJumpPress;
  }
  if (self->jumpHeld && j->jumpPressTime < 0.0f && self->controlEnabled) {
    j->jumpPressTime = stub::Time_get_time(f);
  }
  const double gravity_step = Widen(m->gravityAcceleration) * Widen(stub::Time_get_deltaTime(f));
  if (self->isGrounded) {
    velocity.y = ToSingle(Widen(stub::Mathf_Min(f, 0.0f, velocity.y)) - gravity_step);
  } else {
    velocity.y = ToSingle(Widen(m->currentVelocity.y) - gravity_step);
    if (j->isJumping && j->jumpHoldActive) {
      const float jump_speed =
          script::CallVirtual<float>(f, self, kSlotGmJumpSpeedForHeight, float(j->jumpHeight));
      const double hold_end = Widen(j->jumpStartTime) + Widen(j->extraJumpHeight) / Widen(jump_speed);
      if (Widen(stub::Time_get_time(f)) < hold_end) {
        velocity = stub::Vector3_op_Addition(
            f, velocity,
            stub::Vector3_op_MultiplyVectorFloat(
                f, stub::Vector3_op_MultiplyVectorFloat(f, j->jumpDirection, m->gravityAcceleration),
                stub::Time_get_deltaTime(f)));
      }
    }
    velocity.y = stub::Mathf_Max(f, velocity.y, -m->fallSpeedLimit);
  }
  if (self->isGrounded) {
    if (j->jumpEnabled && self->controlEnabled &&
        Widen(stub::Time_get_time(f)) - Widen(j->jumpPressTime) <
            Widen(SlotFloat(f, kGmJumpPressWindow))) {
      self->isGrounded = false;
      j->isJumping = true;
      j->jumpStartTime = stub::Time_get_time(f);
      j->jumpPressTime = kNoJumpPress;
      j->jumpHoldActive = true;
      const float lean = script::CallVirtual<bool>(f, self, kSlotGmIsTooSteep)
                             ? float(j->steepNormalLean)
                             : float(j->normalLean);
      j->jumpDirection = stub::Vector3_Slerp(f, stub::Vector3_get_up(f), self->contactNormal, lean);
      velocity.y = 0.0f;
      velocity = stub::Vector3_op_Addition(
          f, velocity,
          stub::Vector3_op_MultiplyVectorFloat(
              f, j->jumpDirection,
              script::CallVirtual<float>(f, self, kSlotGmJumpSpeedForHeight, float(j->jumpHeight))));
      if (p->platformEnabled && CarriesPlatformVelocity(p->transferMode)) {
        m->carriedVelocity = p->platformVelocity;
        velocity = stub::Vector3_op_Addition(f, velocity, p->platformVelocity);
      }
      stub::Component_SendMessageOptions(f, self, SlotString(f, kGmJumpMessage),
                                         kDontRequireReceiver);
    } else {
      j->jumpHoldActive = false;
    }
  }
  return velocity;
}

// --- Ground contact and velocity shaping ---

// GroundMotor::HandleControllerHit: a contact made while moving down, with an upward normal
// steeper than the one recorded so far in this move, is the ground: its normal (or the previous
// move's, near the previous contact point), its platform and its point; it ends any carried
// velocity.
void GroundMotor_HandleControllerHit(Frame& f, gref<GroundMotor> self, uint32_t hit) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  const Vector3 normal = stub::ControllerColliderHit_get_normal(f, hit);
  if (normal.y <= 0.0f) return;
  if (normal.y <= self->contactNormal.y) return;
  if (stub::ControllerColliderHit_get_moveDirection(f, hit).y >= 0.0f) return;
  const float distance_sq = SqrMagnitude(
      f, stub::Vector3_op_Subtraction(f, stub::ControllerColliderHit_get_point(f, hit),
                                      m->previousContactPoint));
  if (distance_sq > SlotFloat(f, kGmContactDistance) ||
      stub::Vector3_op_Equality(f, self->previousContactNormal, stub::Vector3_get_zero(f))) {
    self->contactNormal = normal;
  } else {
    self->contactNormal = self->previousContactNormal;
  }
  self->platformSettings->touchedPlatform = gref<Object>(
      stub::Component_get_transform(f, stub::ControllerColliderHit_get_collider(f, hit)));
  m->lastContactPoint = stub::ControllerColliderHit_get_point(f, hit);
  m->carriedVelocity = stub::Vector3_get_zero(f);
}

// GroundMotor::MovesWithPlatform: platform support on, grounded (or locked to the platform), and a
// current platform.
bool GroundMotor_MovesWithPlatform(Frame& f, gref<GroundMotor> self) {
  const gref<MotorPlatformSettings> p = self->platformSettings;
  if (!p->platformEnabled) return false;
  if (!self->isGrounded && p->transferMode != kLockToPlatform) return false;
  return stub::Object_op_Inequality(f, p->currentPlatform, 0u);
}

// GroundMotor::IsTooSteep: the ground normal at or below the cosine of the slope limit.
bool GroundMotor_IsTooSteep(Frame& f, gref<GroundMotor> self) {
  const float limit = ToSingle(
      Widen(stub::CharacterController_get_slopeLimit(f, self->collisionController)) *
      Widen(SlotFloat(f, kGmDegToRad)));
  return self->contactNormal.y <= stub::Mathf_Cos(f, limit);
}

// GroundMotor::DesiredVelocity: the input in the body's frame scaled to the speed limit of its
// direction and, on the ground, by the slope curve at the angle of the current movement.
Vector3 GroundMotor_DesiredVelocity(Frame& f, gref<GroundMotor> self) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  const Vector3 local =
      stub::Transform_InverseTransformDirection(f, self->bodyTransform, self->moveInput);
  float speed = script::CallVirtual<float>(f, self, kSlotGmMaxSpeedInDirection, local);
  if (self->isGrounded) {
    const Vector3 direction = Normalized(f, m->currentVelocity);
    const float angle =
        ToSingle(Widen(stub::Mathf_Asin(f, direction.y)) * Widen(SlotFloat(f, kGmRadToDeg)));
    speed = ToSingle(Widen(speed) *
                     Widen(stub::AnimationCurve_Evaluate(f, m->slopeSpeedCurve, angle)));
  }
  return stub::Transform_TransformDirection(f, self->bodyTransform,
                                            stub::Vector3_op_MultiplyVectorFloat(f, local, speed));
}

// GroundMotor::MaxSpeedInDirection: the radius of the speed ellipse (sideways limit across,
// forward or backward limit along) in the direction's horizontal part; 0 for no direction.
float GroundMotor_MaxSpeedInDirection(Frame& f, gref<GroundMotor> self, Vector3 direction) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  if (stub::Vector3_op_Equality(f, direction, stub::Vector3_get_zero(f))) return 0.0f;
  const float z_limit = direction.z > 0.0f ? float(m->forwardSpeedLimit) : float(m->backwardSpeedLimit);
  // No speed sideways: the ellipse is its axis along z, whose radius is the z limit straight
  // along and 0 in every other direction (the ratio below would be infinite and the speed NaN).
  if (m->sidewaysSpeedLimit == 0.0f) return direction.x == 0.0f ? z_limit : 0.0f;
  const float ratio = ToSingle(Widen(z_limit) / Widen(m->sidewaysSpeedLimit));
  const Vector3 t =
      Normalized(f, Vector3{direction.x, 0.0f, ToSingle(Widen(direction.z) / Widen(ratio))});
  const Vector3 scaled{t.x, 0.0f, ToSingle(Widen(t.z) * Widen(ratio))};
  return ToSingle(Widen(Magnitude(f, scaled)) * Widen(m->sidewaysSpeedLimit));
}

// GroundMotor::AlignVelocityToGround: the velocity turned into the ground plane, its length kept.
Vector3 GroundMotor_AlignVelocityToGround(Frame& f, gref<GroundMotor>, Vector3 velocity,
                                          Vector3 normal) {
  const Vector3 side = stub::Vector3_Cross(f, stub::Vector3_get_up(f), velocity);
  const Vector3 along = stub::Vector3_Cross(f, side, normal);
  return stub::Vector3_op_MultiplyVectorFloat(f, Normalized(f, along), Magnitude(f, velocity));
}

// GroundMotor::MaxAcceleration: the ground or the air limit.
float GroundMotor_MaxAcceleration(Frame&, gref<GroundMotor> self, bool grounded) {
  const gref<MotorMovementSettings> m = self->movementSettings;
  return grounded ? m->groundAccelerationLimit : m->airAccelerationLimit;
}

// GroundMotor::JumpSpeedForHeight: sqrt((height * 2) * gravity).
float GroundMotor_JumpSpeedForHeight(Frame& f, gref<GroundMotor> self, float height) {
  const float twice = ToSingle(Widen(height) * 2.0);
  return stub::Mathf_Sqrt(
      f, ToSingle(Widen(twice) * Widen(self->movementSettings->gravityAcceleration)));
}

// --- Queries and setters ---

// GroundMotor::MakePlatformVelocityCoroutine: a new coroutine for this motor and its enumerator,
// not started.
uint32_t GroundMotor_MakePlatformVelocityCoroutine(Frame& f, gref<GroundMotor> self) {
  const auto coroutine =
      managed::New<PlatformVelocityCoroutine>(SlotClass(f, kFpClassPlatformVelocityCoroutine));
  fn::PlatformVelocityCoroutine_ctor(f, coroutine, self);
  return fn::PlatformVelocityCoroutine_CreateEnumerator(f, coroutine);
}

bool GroundMotor_TestGroundContact(Frame& f, gref<GroundMotor> self) {
  return self->contactNormal.y > SlotFloat(f, kGmGroundContactThreshold);
}

bool GroundMotor_IsGrounded(Frame&, gref<GroundMotor> self) { return self->isGrounded; }

bool GroundMotor_IsJumping(Frame&, gref<GroundMotor> self) { return self->jumpSettings->isJumping; }

// GroundMotor::IsSliding: grounded, sliding reported, and the ground too steep.
bool GroundMotor_IsSliding(Frame& f, gref<GroundMotor> self) {
  return self->isGrounded && self->slideSettings->slideEnabled &&
         script::CallVirtual<bool>(f, self, kSlotGmIsTooSteep);
}

// GroundMotor::IsTouchingCeiling: the controller's above bit of the last move.
bool GroundMotor_IsTouchingCeiling(Frame&, gref<GroundMotor> self) {
  return ((self->movementSettings->lastCollisionFlags & kCollidedAbove) >> 1) != 0;
}

Vector3 GroundMotor_GetMoveInput(Frame&, gref<GroundMotor> self) { return self->moveInput; }

void GroundMotor_SetControlEnabled(Frame&, gref<GroundMotor> self, bool value) {
  self->controlEnabled = value;
}

// GroundMotor::SetVelocity: airborne with that velocity, nothing carried, and the velocity-set
// message (without a send option).
void GroundMotor_SetVelocity(Frame& f, gref<GroundMotor> self, Vector3 velocity) {
  self->isGrounded = false;
  self->movementSettings->currentVelocity = velocity;
  self->movementSettings->carriedVelocity = stub::Vector3_get_zero(f);
  stub::Component_SendMessage(f, self, SlotString(f, kGmVelocitySetMessage));
}

void GroundMotor_DoNothing(Frame&, gref<GroundMotor>) {}
