// The game script library (Assembly-CSharp): where it lies in guest memory, its global offset
// table and its call stubs. Its classes lie in folders by game area (board/, character/, ...);
// each has its own header, named after it (triggers/two_state_trigger.h), and two fragments of
// the library's lists (triggers/two_state_trigger.functions.inc, .classes.inc), which
// functions.inc and classes.inc include in order.
//
// Image 0x88060000 + 0xF0000, code 0x88070000 + 0xC0000. The global offset table lies at
// 0x88061000, before the code, with room for 0x3000 slots (its address is the first code word);
// the stubs of all of them end at 0x88130000, inside the code. (The table could grow to 0x3C00
// slots before it met the code.) The call stub of slot n lies at 0x88100000 + 0x10 * n, except
// the two whose addresses the original fixes (0x8810E844 and 0x8810F28C,
// engine_stubs.functions.inc).
//
// The build places every class's slot block and methods by the layout rule
// (cmake/ZandrelLayout.cmake) in the order of functions.inc; docs/layout/Assembly_CSharp_dll.md
// is the map it derives. Pinned where the original fixes them: the two stubs above,
// CentralManager::get_Instance and SetHumanPlayers, SetUpPlayers with its twin,
// SaveData::DebugDump, MeshSwapper's three hooks and their twins, and the methods the host's
// patches are bound over (src/); the rule keeps the slots whose stubs would cover the fixed
// stubs free. functions.inc reserves 0x2FE0-0x2FFF, whose stubs' places (0x8812FE00 up, the
// last 0x200 bytes of the code) hold the module's init code and the export thunks (data/xex).
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kAssemblyCSharp{.name = "Assembly-CSharp",
                                                 .image = {.code_base = 0x88070000,
                                                           .code_size = 0xC0000,
                                                           .image_base = 0x88060000,
                                                           .image_size = 0xF0000},
                                                 .table = 0x88061000,
                                                 .table_slots = 0x3000,
                                                 .stub_base = 0x88100000};
