// The first-pass script library (Assembly-UnityScript-firstpass): where it lies in guest memory,
// its global offset table and its call stubs. Every class has its own header, named after it, and
// two fragments of the library's lists, which functions.inc and classes.inc include in order.
//
// Image 0x88150000 + 0x80000, code 0x88160000 + 0x60000. The global offset table lies at
// 0x88151000, before the code, with room for 0xFE0 slots; the stub of slot n lies at
// 0x881B0000 + 0x10 * n. The slots below 0x400 are left to the ones the original's screen
// effects fix (their literal slots and numbered stubs); the classes' blocks start at 0x400.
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
