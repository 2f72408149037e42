// The late script library (Assembly-UnityScript): where it lies in guest memory, its global
// offset table and its call stubs. Each class has its own header, named after it, and two
// fragments of the library's lists, which functions.inc and classes.inc include in order (a
// coroutine's generator and enumerator share one header and one pair of fragments).
//
// Image 0x881D0000 + 0x30000, code 0x881E0000 + 0x18000. The global offset table lies at
// 0x881D1000, before the code, with room for 0x7E0 slots (its address is the first code word);
// the stub of slot n lies at 0x881F0000 + 0x10 * n, below the export thunks at 0x881F7F00.
// Methods take addresses of ours between the first code word and the stubs, 0x800 per class
// from 0x881E0000 (0x881E9000-0x881EAFFF the four screen effects). Slot blocks:
//
//   0x010 the engine's stubs (0x50)   0x060 the class library's stubs
//   0x070 FlashToggle          0x080 FlickerToggle         0x090 FlashCoroutine
//   0x0A0 FlickerCoroutine     0x0B0 QuadDrawCoroutine     0x0C0 WaveformSource (0x20)
//   0x0E0 FloatFunction        0x0F0 VoidFunction          0x100 PeriodicMoverA
//   0x110 PeriodicMoverB       0x120 RandomScaleA          0x130 RandomScaleB
//   0x140 ConstantTransformZ   0x150 ConstantTransformY    0x160 StringFieldSwitch
//   0x170 TwoStateSender       0x180 ConditionalObjectCall 0x190 PassQuadOverlay (0x20)
//   0x1B0 the screen effects' stubs  0x1C0 GameScreenEffect1  0x1D0 GameScreenEffect2
//   0x1E0 GameScreenEffect3    0x1F0 GameScreenEffect4     free from 0x200
//
// (0x10 slots unless given.)
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kAssemblyUnityScript{
    .name = "Assembly-UnityScript",
    .image = {.code_base = 0x881E0000,
              .code_size = 0x18000,
              .image_base = 0x881D0000,
              .image_size = 0x30000},
    .table = 0x881D1000,
    .table_slots = 0x7E0,
    .stub_base = 0x881F0000};
