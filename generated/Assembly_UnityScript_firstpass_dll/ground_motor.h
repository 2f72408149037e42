// GroundMotor: the behaviour that walks a character through its character controller: steering,
// gravity and jumps, moving platforms, sliding down ground that is too steep, and the switch
// between grounded and airborne with its messages. Its tunable parameters and most of its running
// state live in its four settings objects.
#pragma once

#include "library.h"

struct MotorMovementSettings;
struct MotorJumpSettings;
struct MotorPlatformSettings;
struct MotorSlideSettings;

struct GroundMotor {
  managed::EngineObject header;
  bref<MotorMovementSettings> movementSettings;  // 0x10
  bref<MotorJumpSettings> jumpSettings;          // 0x14
  bref<MotorPlatformSettings> platformSettings;  // 0x18
  bref<MotorSlideSettings> slideSettings;        // 0x1C
  bref<Object> bodyTransform;                    // 0x20: the own transform
  bref<Object> collisionController;              // 0x24: the own CharacterController
  bbool controlEnabled;                          // 0x28: the input fields count
  bbool fixedStepMode;                           // 0x29: steps at the fixed step, else per frame
  uint8_t pad2A[2];
  Vector3 moveInput;                             // 0x2C: written by the input feeders
  bbool jumpHeld;                                // 0x38: written by the input feeders
  bbool isGrounded;                              // 0x39
  uint8_t pad3A[2];
  Vector3 contactNormal;                         // 0x3C: ground normal of the current move
  Vector3 previousContactNormal;                 // 0x48
};
GUEST_FIELD(GroundMotor, movementSettings, 0x10);
GUEST_FIELD(GroundMotor, jumpSettings, 0x14);
GUEST_FIELD(GroundMotor, platformSettings, 0x18);
GUEST_FIELD(GroundMotor, slideSettings, 0x1C);
GUEST_FIELD(GroundMotor, bodyTransform, 0x20);
GUEST_FIELD(GroundMotor, collisionController, 0x24);
GUEST_FIELD(GroundMotor, controlEnabled, 0x28);
GUEST_FIELD(GroundMotor, fixedStepMode, 0x29);
GUEST_FIELD(GroundMotor, moveInput, 0x2C);
GUEST_FIELD(GroundMotor, jumpHeld, 0x38);
GUEST_FIELD(GroundMotor, isGrounded, 0x39);
GUEST_FIELD(GroundMotor, contactNormal, 0x3C);
GUEST_FIELD(GroundMotor, previousContactNormal, 0x48);
GUEST_SIZE(GroundMotor, 0x54);

// The class-table slots of the operations the motor calls on itself (all its operations are
// virtual; the class list gives every slot).
inline constexpr uint32_t kSlotGmMaxSpeedInDirection = 0x60;
inline constexpr uint32_t kSlotGmIsTooSteep = 0x64;
inline constexpr uint32_t kSlotGmJumpSpeedForHeight = 0x68;
inline constexpr uint32_t kSlotGmMaxAcceleration = 0x6C;

// The controller's collision flag of a contact above it.
inline constexpr int32_t kCollidedAbove = 2;
// The send option with which a message no behaviour takes is dropped.
inline constexpr int32_t kDontRequireReceiver = 1;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "ground_motor.functions.inc"
#include "script/fragment.h"
