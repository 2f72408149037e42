// The late script library (Assembly-UnityScript): where it lies in guest memory, its global
// offset table and its call stubs. It has no class yet; each class it gets has its own header,
// named after it, and two fragments of the library's lists, which functions.inc and classes.inc
// include in order (as in the game library).
//
// Image 0x881D0000 + 0x30000, code 0x881E0000 + 0x18000. The global offset table lies at
// 0x881D1000, before the code, with room for 0x7E0 slots (its address is the first code word);
// the stub of slot n lies at 0x881F0000 + 0x10 * n, below the export thunks at 0x881F7F00.
// Methods take addresses of ours between the first code word and the stubs.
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
