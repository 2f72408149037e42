// FollowCamera: the behaviour of a camera that stays behind a target at a fixed horizontal
// distance and a height above it, its yaw and height smoothed toward the target's, looking at it.
#pragma once

#include "library.h"

struct FollowCamera {
  managed::EngineObject header;
  bref<Object> target;        // 0x10: a Transform
  be<float> followDistance;   // 0x14
  be<float> heightOffset;     // 0x18
  be<float> heightSmoothing;  // 0x1C: per second
  be<float> yawSmoothing;     // 0x20: per second
};
GUEST_FIELD(FollowCamera, target, 0x10);
GUEST_FIELD(FollowCamera, followDistance, 0x14);
GUEST_FIELD(FollowCamera, heightOffset, 0x18);
GUEST_FIELD(FollowCamera, heightSmoothing, 0x1C);
GUEST_FIELD(FollowCamera, yawSmoothing, 0x20);
GUEST_SIZE(FollowCamera, 0x24);

inline constexpr uint32_t kSlotFcCameraUpdate = 0x38;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "follow_camera.functions.inc"
#include "script/fragment.h"
