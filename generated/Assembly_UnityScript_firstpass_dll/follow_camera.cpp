// FollowCamera: every frame from the camera's own transform and the target's.
#include "follow_camera.h"

#include "engine_stubs.h"
#include "script/floats.h"

using script::ToSingle;
using script::Widen;

void FollowCamera_ctor(Frame& f, gref<FollowCamera> self) {
  self->followDistance = SlotFloat(f, kFcFollowDistance);
  self->heightOffset = SlotFloat(f, kFcHeightOffset);
  self->heightSmoothing = SlotFloat(f, kFcHeightSmoothing);
  self->yawSmoothing = SlotFloat(f, kFcYawSmoothing);
}

// FollowCamera::CameraUpdate: yaw (the shorter way) and then height interpolated toward the
// target's by their rates times the frame time; the camera stepped back from the target along
// the yaw, lifted to the height, and turned to look at the target.
void FollowCamera_CameraUpdate(Frame& f, gref<FollowCamera> self) {
  const gref<Object> target = self->target;
  if (!stub::Object_op_Implicit(f, target)) return;
  const uint32_t own = stub::Component_get_transform(f, self);
  const float wanted_yaw = stub::Transform_get_eulerAngles(f, target).y;
  const float wanted_height =
      ToSingle(Widen(stub::Transform_get_position(f, target).y) + Widen(self->heightOffset));
  float yaw = stub::Transform_get_eulerAngles(f, own).y;
  float height = stub::Transform_get_position(f, own).y;
  const double dt = Widen(stub::Time_get_deltaTime(f));
  yaw = stub::Mathf_LerpAngle(f, yaw, wanted_yaw, ToSingle(Widen(self->yawSmoothing) * dt));
  height = stub::Mathf_Lerp(f, height, wanted_height, ToSingle(Widen(self->heightSmoothing) * dt));
  const Quaternion yaw_rotation = stub::Quaternion_Euler(f, Vector3{0.0f, yaw, 0.0f});
  stub::Transform_set_position(f, own, stub::Transform_get_position(f, target));
  stub::Transform_set_position(
      f, own,
      stub::Vector3_op_Subtraction(
          f, stub::Transform_get_position(f, own),
          stub::Vector3_op_MultiplyVectorFloat(
              f, stub::Quaternion_op_MultiplyVector(f, yaw_rotation, stub::Vector3_get_forward(f)),
              self->followDistance)));
  Vector3 placed = stub::Transform_get_position(f, own);
  placed.y = height;
  stub::Transform_set_position(f, own, placed);
  stub::Transform_LookAt(f, own, target);
}
