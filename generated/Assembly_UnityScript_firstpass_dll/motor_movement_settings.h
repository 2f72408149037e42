// MotorMovementSettings: the ground motor's speed limits, accelerations and gravity, and the
// velocity bookkeeping of its steps (plain class; the motor reads and writes the fields).
#pragma once

#include "library.h"

struct MotorMovementSettings {
  Object header;
  bref<Object> slopeSpeedCurve;  // 0x08: speed factor by slope angle (an AnimationCurve)
  be<float> forwardSpeedLimit;        // 0x0C
  be<float> sidewaysSpeedLimit;       // 0x10
  be<float> backwardSpeedLimit;       // 0x14
  be<float> groundAccelerationLimit;  // 0x18
  be<float> airAccelerationLimit;     // 0x1C
  be<float> gravityAcceleration;      // 0x20
  be<float> fallSpeedLimit;           // 0x24
  be<int32_t> lastCollisionFlags;     // 0x28: of the last controller move
  Vector3 currentVelocity;            // 0x2C: achieved by the last step
  Vector3 carriedVelocity;            // 0x38: platform velocity taken into the air
  Vector3 lastContactPoint;           // 0x44
  Vector3 previousContactPoint;       // 0x50
};
GUEST_FIELD(MotorMovementSettings, slopeSpeedCurve, 0x08);
GUEST_FIELD(MotorMovementSettings, forwardSpeedLimit, 0x0C);
GUEST_FIELD(MotorMovementSettings, sidewaysSpeedLimit, 0x10);
GUEST_FIELD(MotorMovementSettings, backwardSpeedLimit, 0x14);
GUEST_FIELD(MotorMovementSettings, groundAccelerationLimit, 0x18);
GUEST_FIELD(MotorMovementSettings, airAccelerationLimit, 0x1C);
GUEST_FIELD(MotorMovementSettings, gravityAcceleration, 0x20);
GUEST_FIELD(MotorMovementSettings, fallSpeedLimit, 0x24);
GUEST_FIELD(MotorMovementSettings, lastCollisionFlags, 0x28);
GUEST_FIELD(MotorMovementSettings, currentVelocity, 0x2C);
GUEST_FIELD(MotorMovementSettings, carriedVelocity, 0x38);
GUEST_FIELD(MotorMovementSettings, lastContactPoint, 0x44);
GUEST_FIELD(MotorMovementSettings, previousContactPoint, 0x50);
GUEST_SIZE(MotorMovementSettings, 0x5C);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "motor_movement_settings.functions.inc"
#include "script/fragment.h"
