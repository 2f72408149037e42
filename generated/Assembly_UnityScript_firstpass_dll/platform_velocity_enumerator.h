// PlatformVelocityEnumerator: the steps of the platform velocity coroutine. After a landing in a
// transfer mode that carries the platform's velocity into the air, it subtracts the velocity of
// the platform under the character from the character's; after a take-over of a new platform it
// first waits two fixed steps (and one frame more while the character stays on that platform).
#pragma once

#include "library.h"
#include "script_enumerator.h"

struct GroundMotor;

struct PlatformVelocityEnumerator {
  Object header;
  bref<Object> current;        // 0x08 (ScriptEnumerator)
  be<int32_t> state;           // 0x0C (ScriptEnumerator): 0, 2, 3, 4; 1 finished
  bref<Object> savedPlatform;  // 0x10: the current platform as the waiting began
  bref<GroundMotor> motor;     // 0x14
};
GUEST_FIELD(PlatformVelocityEnumerator, current, 0x08);
GUEST_FIELD(PlatformVelocityEnumerator, state, 0x0C);
GUEST_FIELD(PlatformVelocityEnumerator, savedPlatform, 0x10);
GUEST_FIELD(PlatformVelocityEnumerator, motor, 0x14);
GUEST_SIZE(PlatformVelocityEnumerator, 0x18);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "platform_velocity_enumerator.functions.inc"
#include "script/fragment.h"
