// The first-pass effects library (Assembly-CSharp-firstpass): where it lies in guest memory, its
// global offset table and its call stubs. Each class has its own header, named after it, and two
// fragments of the library's lists, which functions.inc and classes.inc include in order: the
// screen filters (seven on ScreenFilterBase, five stand-alone) with their blit helpers, the axis
// look controller and the delayed mode switch. The build's layout rule places their blocks and
// methods.
//
// Image 0x88000000 + 0x60000, code 0x88010000 + 0x40000. The global offset table lies at
// 0x88001000, before the code, with room for 0xFE0 slots (its address is the first code word);
// the stub of slot n lies at 0x88040000 + 0x10 * n, below the export thunks at 0x8804FF00.
// Methods take addresses of ours between the first code word and the stubs.
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kAssemblyCSharpFirstpass{
    .name = "Assembly-CSharp-firstpass",
    .image = {.code_base = 0x88010000,
              .code_size = 0x40000,
              .image_base = 0x88000000,
              .image_size = 0x60000},
    .table = 0x88001000,
    .table_slots = 0xFE0,
    .stub_base = 0x88040000};

// The value types and the string of the filters beside the prelude's names.
using managed::String;
using unity::Matrix4x4;
using unity::Vector2;
