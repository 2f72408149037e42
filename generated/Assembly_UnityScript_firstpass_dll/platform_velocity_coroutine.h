// PlatformVelocityCoroutine: the ground motor's coroutine that takes the platform's velocity back
// off the character's after a landing; it holds the motor and makes the enumerator (plain class).
#pragma once

#include "library.h"

struct GroundMotor;

struct PlatformVelocityCoroutine {
  Object header;
  bref<GroundMotor> motor;  // 0x08
};
GUEST_FIELD(PlatformVelocityCoroutine, motor, 0x08);
GUEST_SIZE(PlatformVelocityCoroutine, 0x0C);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "platform_velocity_coroutine.functions.inc"
#include "script/fragment.h"
