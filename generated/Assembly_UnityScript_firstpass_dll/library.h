// The first-pass script library (Assembly-UnityScript-firstpass): where it lies in guest memory,
// its global offset table and its call stubs. Every class has its own header, named after it, and
// two fragments of the library's lists, which functions.inc and classes.inc include in order.
//
// Image 0x88150000 + 0x80000, code 0x88160000 + 0x60000. The global offset table lies at
// 0x88151000, before the code, with room for 0xFE0 slots; the stub of slot n lies at
// 0x881B0000 + 0x10 * n. The slots below 0x400 are left to the ones the original's screen
// effects fix (their literal slots and numbered stubs); the classes' blocks start at 0x400:
//
//   0x400 TextTable            0x410 EmptyScriptB           0x420 MotorMovementSettings
//   0x430 MotorJumpSettings    0x440 MotorPlatformSettings  0x450 MotorSlideSettings
//   0x460 GroundMotor (0x80)   0x4E0 PlatformVelocityCoroutine  0x4F0 PlatformVelocityEnumerator
//   0x500 ChaseCamera (0x60)   0x560 ThirdPersonMover (0x80)    0x5E0 FirstPersonInput
//   0x5F0 PlanarInput          0x610 OrbitCamera (0x20)     0x630 FollowCamera
//   0x640 SpringJointDragger (0x30)  0x670 DragCoroutine    0x680 DragCoroutineEnumerator
//   0x690 LookAtCamera         0x6A0 DelayedSelfDestroy     0x6B0 ScriptEnumerator
//   0x700 the engine's stubs (0x100); free from 0x800
//   0x840 MultiModeFilter      0x850 EmptyScriptA           0x860 BlurCompositeEffect (0x20)
//   0x880 DepthBlurComposite   0x890 FlareGlowEffect (0x60) 0x8F0 CurveLookupGrading (0x30)
//   0x920 FlareGlowEffectExtended (0x60)  0x980 FocalBlurEffect (0x40)
//
// (0x10 slots unless given.) The classes' methods lie in ranges of their own from 0x88160000.
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kAssemblyUnityScriptFirstpass{
    .name = "Assembly-UnityScript-firstpass",
    .image = {.code_base = 0x88160000,
              .code_size = 0x60000,
              .image_base = 0x88150000,
              .image_size = 0x80000},
    .table = 0x88151000,
    .table_slots = 0xFE0,
    .stub_base = 0x881B0000};
