// ThirdPersonMover: the behaviour that walks a character relative to the main camera's view: a
// heading and a blended ground speed from two axes (walk, trot after a while, run with a shift
// key), falling and jumping with their messages, the character controller's move, the facing,
// and the cross-fade of its animation clips. Other behaviours read its state through its queries.
#pragma once

#include "library.h"

// The movement states.
enum MoverState : int32_t {
  kMoverStill = 0,
  kMoverWalk = 1,
  kMoverTrot = 2,
  kMoverRun = 3,
  kMoverJump = 4,
};

struct ThirdPersonMover {
  managed::EngineObject header;
  bref<Object> idleClip;            // 0x10: AnimationClip
  bref<Object> walkClip;            // 0x14
  bref<Object> runClip;             // 0x18
  bref<Object> jumpClip;            // 0x1C
  bref<Object> clipPlayer;          // 0x20: the own Animation; null: no animation
  be<float> walkPlaybackLimit;      // 0x24
  be<float> trotPlaybackLimit;      // 0x28
  be<float> runPlaybackLimit;       // 0x2C
  be<float> risePlaybackSpeed;      // 0x30
  be<float> fallPlaybackSpeed;      // 0x34
  be<int32_t> moveState;            // 0x38: a MoverState
  be<float> walkingSpeed;           // 0x3C
  be<float> trottingSpeed;          // 0x40
  be<float> runningSpeed;           // 0x44
  be<float> airSteerAcceleration;   // 0x48
  be<float> jumpApexHeight;         // 0x4C
  be<float> fallAcceleration;       // 0x50
  be<float> speedBlendRate;         // 0x54
  be<float> turnRate;               // 0x58
  be<float> trotDelay;              // 0x5C
  bbool jumpAllowed;                // 0x60
  uint8_t pad61[3];
  be<float> jumpCooldown;           // 0x64
  be<float> jumpPressWindow;        // 0x68
  be<float> groundedGrace;          // 0x6C
  be<float> inputStateTime;         // 0x70: since `steering` last changed on the ground
  Vector3 heading;                  // 0x74
  be<float> verticalVelocity;       // 0x80
  be<float> groundSpeed;            // 0x84
  be<int32_t> moveCollisionFlags;   // 0x88: of the last controller move
  bbool inJump;                     // 0x8C
  bbool pastApex;                   // 0x8D
  bbool backingUp;                  // 0x8E
  bbool steering;                   // 0x8F
  be<float> walkStartTime;          // 0x90
  be<float> jumpPressTime;          // 0x94
  be<float> jumpStartTime;          // 0x98
  be<float> jumpStartHeight;        // 0x9C
  Vector3 airDrift;                 // 0xA0
  be<float> groundedTime;           // 0xAC
  bbool controlEnabled;             // 0xB0
  uint8_t padB1[3];
};
GUEST_FIELD(ThirdPersonMover, idleClip, 0x10);
GUEST_FIELD(ThirdPersonMover, clipPlayer, 0x20);
GUEST_FIELD(ThirdPersonMover, walkPlaybackLimit, 0x24);
GUEST_FIELD(ThirdPersonMover, fallPlaybackSpeed, 0x34);
GUEST_FIELD(ThirdPersonMover, moveState, 0x38);
GUEST_FIELD(ThirdPersonMover, walkingSpeed, 0x3C);
GUEST_FIELD(ThirdPersonMover, trotDelay, 0x5C);
GUEST_FIELD(ThirdPersonMover, jumpAllowed, 0x60);
GUEST_FIELD(ThirdPersonMover, jumpCooldown, 0x64);
GUEST_FIELD(ThirdPersonMover, inputStateTime, 0x70);
GUEST_FIELD(ThirdPersonMover, heading, 0x74);
GUEST_FIELD(ThirdPersonMover, verticalVelocity, 0x80);
GUEST_FIELD(ThirdPersonMover, groundSpeed, 0x84);
GUEST_FIELD(ThirdPersonMover, moveCollisionFlags, 0x88);
GUEST_FIELD(ThirdPersonMover, inJump, 0x8C);
GUEST_FIELD(ThirdPersonMover, steering, 0x8F);
GUEST_FIELD(ThirdPersonMover, walkStartTime, 0x90);
GUEST_FIELD(ThirdPersonMover, jumpStartHeight, 0x9C);
GUEST_FIELD(ThirdPersonMover, airDrift, 0xA0);
GUEST_FIELD(ThirdPersonMover, groundedTime, 0xAC);
GUEST_FIELD(ThirdPersonMover, controlEnabled, 0xB0);
GUEST_SIZE(ThirdPersonMover, 0xB4);

// The class-table slots, in the reverse of the operations' order of definition.
inline constexpr uint32_t kSlotTpmMain = 0x38;
inline constexpr uint32_t kSlotTpmResetTag = 0x3C;
inline constexpr uint32_t kSlotTpmWasGroundedRecently = 0x40;
inline constexpr uint32_t kSlotTpmIsPastApex = 0x44;
inline constexpr uint32_t kSlotTpmHasSteerInput = 0x48;
inline constexpr uint32_t kSlotTpmGetInputStateTime = 0x4C;
inline constexpr uint32_t kSlotTpmIsBackingUp = 0x50;
inline constexpr uint32_t kSlotTpmGetHeading = 0x54;
inline constexpr uint32_t kSlotTpmIsOnGround = 0x58;
inline constexpr uint32_t kSlotTpmIsInJump = 0x5C;
inline constexpr uint32_t kSlotTpmGetGroundSpeed = 0x60;
inline constexpr uint32_t kSlotTpmOnMoverHit = 0x64;
inline constexpr uint32_t kSlotTpmUpdateMover = 0x68;
inline constexpr uint32_t kSlotTpmBeginJump = 0x6C;
inline constexpr uint32_t kSlotTpmLaunchSpeedForHeight = 0x70;
inline constexpr uint32_t kSlotTpmApplyFallAcceleration = 0x74;
inline constexpr uint32_t kSlotTpmTryStartJump = 0x78;
inline constexpr uint32_t kSlotTpmUpdateHeadingAndSpeed = 0x7C;
inline constexpr uint32_t kSlotTpmSetUpMover = 0x80;

// The controller's collision flag of a contact below it.
inline constexpr int32_t kCollidedBelow = 4;
// The engine's key codes of the two shift keys, and the wrap mode that plays once and holds.
inline constexpr int32_t kKeyRightShift = 303;
inline constexpr int32_t kKeyLeftShift = 304;
inline constexpr int32_t kWrapClampForever = 8;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "third_person_mover.functions.inc"
#include "script/fragment.h"
