// ChaseCamera: construction, the set-up at start (camera, body, mover and the body's offsets),
// the per-frame entry and the immediate realignment, the follow step and the aiming.
#include "chase_camera.h"

#include "engine_stubs.h"
#include "player/managed/class.h"
#include "script/calls.h"
#include "script/floats.h"
#include "third_person_mover.h"

using script::ToSingle;
using script::Widen;

namespace {

constexpr float kReverseGap = 160.0f;
constexpr float kReverseTurn = 180.0f;
constexpr float kJumpRiseStep = 5.0f;
constexpr float kNoSpeedLimit = 10000.0f;

uint32_t OwnTransform(Frame& f, gref<ChaseCamera> self) {
  return stub::Component_get_transform(f, self);
}

}  // namespace

// ChaseCamera::.ctor: the nine settings, the two offsets (zero) and the goal height.
void ChaseCamera_ctor(Frame& f, gref<ChaseCamera> self) {
  self->trailDistance = SlotFloat(f, kCcTrailDistance);
  self->riseHeight = SlotFloat(f, kCcRiseHeight);
  self->yawSmoothTime = SlotFloat(f, kCcYawSmoothTime);
  self->yawMaxSpeed = SlotFloat(f, kCcYawMaxSpeed);
  self->riseSmoothTime = SlotFloat(f, kCcRiseSmoothTime);
  self->realignSmoothTime = SlotFloat(f, kCcRealignSmoothTime);
  self->realignMaxSpeed = SlotFloat(f, kCcRealignMaxSpeed);
  self->headScreenLimit = SlotFloat(f, kCcHeadScreenLimit);
  self->yawHoldWindow = SlotFloat(f, kCcYawHoldWindow);
  self->topOffset = stub::Vector3_get_zero(f);
  self->middleOffset = stub::Vector3_get_zero(f);
  self->goalHeight = SlotFloat(f, kCcGoalHeight);
}

// ChaseCamera::PrepareFollow: the main camera when none is given (switched off without any), the
// own transform as the body, its mover and the offsets of its controller's volume, then the
// immediate realignment.
void ChaseCamera_PrepareFollow(Frame& f, gref<ChaseCamera> self) {
  if (!stub::Object_op_Implicit(f, self->drivenCamera) &&
      stub::Object_op_Implicit(f, stub::Camera_get_main(f))) {
    self->drivenCamera = gref<Object>(stub::Component_get_transform(f, stub::Camera_get_main(f)));
  }
  if (!stub::Object_op_Implicit(f, self->drivenCamera)) {
    stub::Debug_Log(f, SlotString(f, kCcNoCameraNotice).address);
    stub::Behaviour_set_enabled(f, self, false);
  }
  self->followedBody = gref<Object>(OwnTransform(f, self));
  if (stub::Object_op_Implicit(f, self->followedBody)) {
    const ClassHandle mover_class = SlotClass(f, kFpClassThirdPersonMover);
    self->bodyMover = gref<ThirdPersonMover>(managed::CastClass(
        stub::Component_GetComponent(f, self->followedBody, mover_class), mover_class));
  }
  if (stub::Object_op_Implicit(f, self->bodyMover)) {
    const ClassHandle controller_class = SlotClass(f, kFpClassCharacterController);
    const uint32_t controller = managed::CastClass(
        stub::Component_get_collider(f, self->followedBody), controller_class);
    self->middleOffset = stub::Vector3_op_Subtraction(
        f, BoundsCenter(f, stub::Collider_get_bounds(f, controller)),
        stub::Transform_get_position(f, self->followedBody));
    self->topOffset = self->middleOffset;
    const float top = BoundsMax(f, stub::Collider_get_bounds(f, controller)).y;
    self->topOffset.y =
        ToSingle(Widen(top) - Widen(stub::Transform_get_position(f, self->followedBody).y));
  } else {
    stub::Debug_Log(f, SlotString(f, kCcNoMoverNotice).address);
  }
  script::CallVirtual(f, self, kSlotCcRealignNow, self->followedBody.get(), Vector3(self->middleOffset));
}

// ChaseCamera::DrawOffsetGuide: a debug line from the body to the top of its volume.
void ChaseCamera_DrawOffsetGuide(Frame& f, gref<ChaseCamera> self) {
  const Vector3 from = stub::Transform_get_position(f, self->followedBody);
  const Vector3 to = stub::Vector3_op_Addition(
      f, stub::Transform_get_position(f, self->followedBody), self->topOffset);
  stub::Debug_DrawLine(f, from, to, stub::Color_get_white(f));
}

// ChaseCamera::AngleGap: the plain difference of the two angles wrapped into [0, 360).
float ChaseCamera_AngleGap(Frame& f, gref<ChaseCamera>, float a, float b) {
  const float wrapped_a = stub::Mathf_Repeat(f, a, 360.0f);
  const float wrapped_b = stub::Mathf_Repeat(f, b, 360.0f);
  return stub::Mathf_Abs(f, ToSingle(Widen(wrapped_b) - Widen(wrapped_a)));
}

// ChaseCamera::FollowEachFrame: one follow step.
void ChaseCamera_FollowEachFrame(Frame& f, gref<ChaseCamera> self) {
  script::CallVirtual(f, self, kSlotCcTrackBody, OwnTransform(f, self), stub::Vector3_get_zero(f));
}

// ChaseCamera::RealignNow: one follow step in realign mode without a speed limit and with the
// quick smoothing times; the three settings come back afterwards.
void ChaseCamera_RealignNow(Frame& f, gref<ChaseCamera> self, uint32_t, Vector3) {
  const float rise_smooth = self->riseSmoothTime;
  const float realign_speed = self->realignMaxSpeed;
  const float realign_smooth = self->realignSmoothTime;
  self->realignMaxSpeed = kNoSpeedLimit;
  self->realignSmoothTime = SlotFloat(f, kCcRealignNowSmoothTime);
  self->riseSmoothTime = SlotFloat(f, kCcRealignNowRiseSmoothTime);
  self->realigning = true;
  script::CallVirtual(f, self, kSlotCcTrackBody, OwnTransform(f, self), stub::Vector3_get_zero(f));
  self->riseSmoothTime = rise_smooth;
  self->realignMaxSpeed = realign_speed;
  self->realignSmoothTime = realign_smooth;
}

// ChaseCamera::TrackBody: the yaw and height of this frame, the camera placed behind the body's
// centre at them, then the aim.
void ChaseCamera_TrackBody(Frame& f, gref<ChaseCamera> self, uint32_t, Vector3) {
  const gref<ThirdPersonMover> mover = self->bodyMover;
  if (!stub::Object_op_Implicit(f, mover)) return;
  const gref<Object> camera = self->drivenCamera;
  const Vector3 centre = stub::Vector3_op_Addition(
      f, stub::Transform_get_position(f, self->followedBody), self->middleOffset);
  const Vector3 top = stub::Vector3_op_Addition(
      f, stub::Transform_get_position(f, self->followedBody), self->topOffset);
  const float body_yaw = stub::Transform_get_eulerAngles(f, self->followedBody).y;
  float camera_yaw = stub::Transform_get_eulerAngles(f, camera).y;
  float yaw_goal = body_yaw;
  const uint32_t yaw_velocity = self.field_address(&ChaseCamera::yawVelocity);
  if (stub::Input_GetButton(f, SlotString(f, kCcRealignButton))) self->realigning = true;
  if (self->realigning) {
    if (script::CallVirtual<float>(f, self, kSlotCcAngleGap, camera_yaw, body_yaw) <
        SlotFloat(f, kCcRealignEndGap)) {
      self->realigning = false;
    }
    camera_yaw = stub::Mathf_SmoothDampAngle(f, camera_yaw, yaw_goal, yaw_velocity,
                                             self->realignSmoothTime, self->realignMaxSpeed);
  } else {
    if (script::CallVirtual<float>(f, mover, kSlotTpmGetInputStateTime) < self->yawHoldWindow) {
      yaw_goal = camera_yaw;
    }
    if (script::CallVirtual<float>(f, self, kSlotCcAngleGap, camera_yaw, yaw_goal) > kReverseGap &&
        script::CallVirtual<bool>(f, mover, kSlotTpmIsBackingUp)) {
      yaw_goal = ToSingle(Widen(yaw_goal) + Widen(kReverseTurn));
    }
    camera_yaw = stub::Mathf_SmoothDampAngle(f, camera_yaw, yaw_goal, yaw_velocity,
                                             self->yawSmoothTime, self->yawMaxSpeed);
  }

  if (script::CallVirtual<bool>(f, mover, kSlotTpmIsInJump)) {
    const double new_goal = Widen(centre.y) + Widen(self->riseHeight);
    const double goal = Widen(self->goalHeight);
    if (new_goal < goal || new_goal - goal > Widen(kJumpRiseStep)) {
      self->goalHeight = ToSingle(Widen(centre.y) + Widen(self->riseHeight));
    }
  } else {
    self->goalHeight = ToSingle(Widen(centre.y) + Widen(self->riseHeight));
  }
  float camera_height = stub::Transform_get_position(f, camera).y;
  camera_height = stub::Mathf_SmoothDamp(f, camera_height, self->goalHeight,
                                         self.field_address(&ChaseCamera::riseVelocity),
                                         self->riseSmoothTime);

  const Quaternion yaw_rotation = stub::Quaternion_Euler(f, Vector3{0.0f, camera_yaw, 0.0f});
  stub::Transform_set_position(f, camera, centre);
  stub::Transform_set_position(
      f, camera,
      stub::Vector3_op_Addition(
          f, stub::Transform_get_position(f, camera),
          stub::Vector3_op_MultiplyVectorFloat(
              f, stub::Quaternion_op_MultiplyVector(f, yaw_rotation, stub::Vector3_get_back(f)),
              self->trailDistance)));
  Vector3 placed = stub::Transform_get_position(f, camera);
  placed.y = camera_height;
  stub::Transform_set_position(f, camera, placed);
  script::CallVirtual(f, self, kSlotCcAimCamera, centre, top);
}

// ChaseCamera::AimCamera: the camera turned toward the body's centre and tilted by the slope of
// its distance and height, then turned up by the part of the centre's angle above the centre ray
// that exceeds the angle between the centre ray and the upper framing ray.
void ChaseCamera_AimCamera(Frame& f, gref<ChaseCamera> self, Vector3 centre, Vector3) {
  const gref<Object> camera = self->drivenCamera;
  const Vector3 to_centre =
      stub::Vector3_op_Subtraction(f, centre, stub::Transform_get_position(f, camera));
  const Quaternion yaw_look = stub::Quaternion_LookRotation(f, Vector3{to_centre.x, 0.0f, to_centre.z});
  const Vector3 aim = stub::Vector3_op_Addition(
      f, stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_forward(f), self->trailDistance),
      stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_down(f), self->riseHeight));
  const Quaternion pitch_look = stub::Quaternion_LookRotation(f, aim);
  stub::Transform_set_rotation(f, camera, stub::Quaternion_op_Multiply(f, yaw_look, pitch_look));

  const Ray centre_ray = stub::Camera_ViewportPointToRay(
      f, stub::Component_get_camera(f, camera),
      Vector3{SlotFloat(f, kCcCentreViewX), SlotFloat(f, kCcCentreViewY), 1.0f});
  const Ray top_ray = stub::Camera_ViewportPointToRay(
      f, stub::Component_get_camera(f, camera),
      Vector3{SlotFloat(f, kCcTopViewX), self->headScreenLimit, 1.0f});
  const Vector3 centre_hit = RayPoint(f, centre_ray, self->trailDistance);
  const Vector3 top_hit = RayPoint(f, top_ray, self->trailDistance);
  const float spread =
      stub::Vector3_Angle(f, RayDirection(f, centre_ray), RayDirection(f, top_ray));
  // Ray points at one height (the upper ray at the centre's view height) give no measure of
  // degrees per unit: the aim of the first stage stays.
  if (centre_hit.y == top_hit.y) return;
  const float per_unit =
      ToSingle(Widen(spread) / (Widen(centre_hit.y) - Widen(top_hit.y)));
  float extra = ToSingle(Widen(per_unit) * (Widen(centre_hit.y) - Widen(centre.y)));
  if (extra < spread) return;
  extra = ToSingle(Widen(extra) - Widen(spread));
  stub::Transform_set_rotation(
      f, camera,
      stub::Quaternion_op_Multiply(f, stub::Transform_get_rotation(f, camera),
                                   stub::Quaternion_Euler(f, Vector3{-extra, 0.0f, 0.0f})));
}

// ChaseCamera::GetMiddleOffset.
Vector3 ChaseCamera_GetMiddleOffset(Frame&, gref<ChaseCamera> self) { return self->middleOffset; }
