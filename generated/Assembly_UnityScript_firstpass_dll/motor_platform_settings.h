// MotorPlatformSettings: the ground motor's moving-platform support and the character's anchor on
// its current platform (plain class).
#pragma once

#include "engine_values.h"
#include "library.h"

// What happens to a platform's velocity when the character leaves it.
enum PlatformTransferMode : int32_t {
  kNoTransfer = 0,
  kTransferOnLeave = 1,
  kTransferAndKeep = 2,
  kLockToPlatform = 3,
};

struct MotorPlatformSettings {
  Object header;
  bref<Object> touchedPlatform;        // 0x08: touched during the current move (a Transform)
  bref<Object> currentPlatform;        // 0x0C: the platform ridden (a Transform)
  bbool platformEnabled;               // 0x10
  uint8_t pad11[3];
  be<int32_t> transferMode;            // 0x14: a PlatformTransferMode
  Vector3 platformLocalPoint;          // 0x18: anchor in the platform's local space
  Vector3 platformWorldPoint;          // 0x24: the anchor in world space at the last step
  Quaternion platformLocalRotation;    // 0x30
  Quaternion platformWorldRotation;    // 0x40
  Matrix4x4 lastPlatformMatrix;        // 0x50: local-to-world at the last measurement
  Vector3 platformVelocity;            // 0x90
  bbool platformChanged;               // 0x9C: a platform was taken over in this step
  uint8_t pad9D[3];
};
GUEST_FIELD(MotorPlatformSettings, touchedPlatform, 0x08);
GUEST_FIELD(MotorPlatformSettings, currentPlatform, 0x0C);
GUEST_FIELD(MotorPlatformSettings, platformEnabled, 0x10);
GUEST_FIELD(MotorPlatformSettings, transferMode, 0x14);
GUEST_FIELD(MotorPlatformSettings, platformLocalPoint, 0x18);
GUEST_FIELD(MotorPlatformSettings, platformWorldPoint, 0x24);
GUEST_FIELD(MotorPlatformSettings, platformLocalRotation, 0x30);
GUEST_FIELD(MotorPlatformSettings, platformWorldRotation, 0x40);
GUEST_FIELD(MotorPlatformSettings, lastPlatformMatrix, 0x50);
GUEST_FIELD(MotorPlatformSettings, platformVelocity, 0x90);
GUEST_FIELD(MotorPlatformSettings, platformChanged, 0x9C);
GUEST_SIZE(MotorPlatformSettings, 0xA0);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "motor_platform_settings.functions.inc"
#include "script/fragment.h"
