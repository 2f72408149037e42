// The house style's worked example (docs/house-style.md): a small script library of two classes,
// loaded by the scripting runtime's tests.
//
// Image: code 0x89890000 + 0x20000, image 0x89880000 + 0x40000. The global offset table lies at
// 0x89881000 with room for 0x400 slots; the stub of slot n lies at 0x898A0000 + 0x10 * n.
// Slots: 0x010-0x01F Heater, 0x020-0x02F Room, 0x040-0x04F the engine's operations.
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kHouseStyle{
    .name = "house_style",
    .image = {.code_base = 0x89890000, .code_size = 0x20000, .image_base = 0x89880000,
              .image_size = 0x40000},
    .table = 0x89881000,
    .table_slots = 0x400,
    .stub_base = 0x898A0000};
