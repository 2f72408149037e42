// MotorJumpSettings: the ground motor's jump parameters and the state of its current jump
// (plain class).
#pragma once

#include "library.h"

struct MotorJumpSettings {
  Object header;
  bbool jumpEnabled;           // 0x08
  uint8_t pad09[3];
  be<float> jumpHeight;        // 0x0C: reached by a tapped jump
  be<float> extraJumpHeight;   // 0x10: gained while the button stays held
  be<float> normalLean;        // 0x14: lean toward the ground normal on walkable ground
  be<float> steepNormalLean;   // 0x18: the same on ground that is too steep
  bbool isJumping;             // 0x1C
  bbool jumpHoldActive;        // 0x1D
  uint8_t pad1E[2];
  be<float> jumpStartTime;     // 0x20
  be<float> jumpPressTime;     // 0x24: -100 while no press is pending
  Vector3 jumpDirection;       // 0x28
};
GUEST_FIELD(MotorJumpSettings, jumpEnabled, 0x08);
GUEST_FIELD(MotorJumpSettings, jumpHeight, 0x0C);
GUEST_FIELD(MotorJumpSettings, extraJumpHeight, 0x10);
GUEST_FIELD(MotorJumpSettings, normalLean, 0x14);
GUEST_FIELD(MotorJumpSettings, steepNormalLean, 0x18);
GUEST_FIELD(MotorJumpSettings, isJumping, 0x1C);
GUEST_FIELD(MotorJumpSettings, jumpHoldActive, 0x1D);
GUEST_FIELD(MotorJumpSettings, jumpStartTime, 0x20);
GUEST_FIELD(MotorJumpSettings, jumpPressTime, 0x24);
GUEST_FIELD(MotorJumpSettings, jumpDirection, 0x28);
GUEST_SIZE(MotorJumpSettings, 0x34);

// The press time that stands for no pending press.
inline constexpr float kNoJumpPress = -100.0f;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "motor_jump_settings.functions.inc"
#include "script/fragment.h"
