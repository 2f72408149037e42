// ChaseCamera: the behaviour on a walking character that drives a camera behind it: the yaw
// turned smoothly toward the character's heading (held while the mover's steering state is young,
// reversed for a character backing up toward the camera, pulled quickly behind it while
// realigning), the height trailing a goal above the body's centre, and the aim with a pitch
// correction from two rays through the camera's view.
#pragma once

#include "library.h"

struct ThirdPersonMover;

struct ChaseCamera {
  managed::EngineObject header;
  bref<Object> drivenCamera;          // 0x10: the camera's transform
  bref<Object> followedBody;          // 0x14: the own transform
  bref<ThirdPersonMover> bodyMover;   // 0x18
  be<float> trailDistance;            // 0x1C
  be<float> riseHeight;               // 0x20
  be<float> yawSmoothTime;            // 0x24
  be<float> yawMaxSpeed;              // 0x28
  be<float> riseSmoothTime;           // 0x2C
  be<float> realignSmoothTime;        // 0x30
  be<float> realignMaxSpeed;          // 0x34
  be<float> headScreenLimit;          // 0x38: view-port height of the upper framing ray
  be<float> yawHoldWindow;            // 0x3C
  Vector3 topOffset;                  // 0x40: position to the top of the collision volume
  Vector3 middleOffset;               // 0x4C: position to the centre of the collision volume
  be<float> riseVelocity;             // 0x58: the height smoothing's velocity
  be<float> yawVelocity;              // 0x5C: the yaw smoothing's velocity
  bbool realigning;                   // 0x60
  uint8_t pad61[3];
  be<float> goalHeight;               // 0x64
};
GUEST_FIELD(ChaseCamera, drivenCamera, 0x10);
GUEST_FIELD(ChaseCamera, followedBody, 0x14);
GUEST_FIELD(ChaseCamera, bodyMover, 0x18);
GUEST_FIELD(ChaseCamera, trailDistance, 0x1C);
GUEST_FIELD(ChaseCamera, riseHeight, 0x20);
GUEST_FIELD(ChaseCamera, yawSmoothTime, 0x24);
GUEST_FIELD(ChaseCamera, realignMaxSpeed, 0x34);
GUEST_FIELD(ChaseCamera, headScreenLimit, 0x38);
GUEST_FIELD(ChaseCamera, yawHoldWindow, 0x3C);
GUEST_FIELD(ChaseCamera, topOffset, 0x40);
GUEST_FIELD(ChaseCamera, middleOffset, 0x4C);
GUEST_FIELD(ChaseCamera, riseVelocity, 0x58);
GUEST_FIELD(ChaseCamera, yawVelocity, 0x5C);
GUEST_FIELD(ChaseCamera, realigning, 0x60);
GUEST_FIELD(ChaseCamera, goalHeight, 0x64);
GUEST_SIZE(ChaseCamera, 0x68);

// The class-table slots, in the reverse of the operations' order of definition.
inline constexpr uint32_t kSlotCcGetMiddleOffset = 0x38;
inline constexpr uint32_t kSlotCcAimCamera = 0x3C;
inline constexpr uint32_t kSlotCcRealignNow = 0x40;
inline constexpr uint32_t kSlotCcFollowEachFrame = 0x44;
inline constexpr uint32_t kSlotCcTrackBody = 0x48;
inline constexpr uint32_t kSlotCcAngleGap = 0x4C;
inline constexpr uint32_t kSlotCcDrawOffsetGuide = 0x50;
inline constexpr uint32_t kSlotCcPrepareFollow = 0x54;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "chase_camera.functions.inc"
#include "script/fragment.h"
