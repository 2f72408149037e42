// The game script library (Assembly-CSharp): where it lies in guest memory, its global offset
// table and its call stubs. Every class of the library has its own header, named after it
// (two_state_trigger.h), and two fragments of the library's lists (two_state_trigger.functions.inc,
// two_state_trigger.classes.inc), which functions.inc and classes.inc include in order.
//
// Image 0x88060000 + 0xF0000, code 0x88070000 + 0xC0000. The global offset table lies at
// 0x88061000, before the code, with room for 0x3000 slots (its address is the first code word);
// the stubs of all of them end at 0x88130000, inside the code. (The table could grow to 0x3C00
// slots before it met the code.) Each fragment gives its slots from its own FN_BLOCK; slot 0 is
// never given. The call stub of slot n lies at 0x88100000 + 0x10 * n, except the two whose
// addresses the original fixes (0x8810E844 and 0x8810F28C, engine_stubs.functions.inc). Blocks
// take the table from 0x010 up and leave 0xE80-0xF2F free: the stubs of slots 0xE84 and 0xF28
// would cover the fixed ones (the list checks refuse a stub whose code covers another function),
// and 0x2FE0-0x2FFF, whose stubs' places (0x8812FE00 up, the last 0x200 bytes of the code)
// hold the module's init code and the export thunks (data/xex). In use: 0x010-0x85F, the
// computer players', the move probe's, the renderer toggle's and the empty behaviours' from
// 0x860 to 0xADF (methods 0x880D9000-0x880DF97F; AiInputSource's old block 0x7D0-0x7DF is free),
// the level behaviours' blocks from 0x2000, the board's and the round clock's from 0x2800, and the
// contact test's, the hazards' and the level triggers' from 0x2900, and the goal bay's and
// the snap, message, strategy contact and owned-hazard triggers' from 0x2C00 (methods from
// 0x880D0000), the match set-up's, the spawners' and the small level behaviours' from 0x1500
// and 0x1800 (methods 0x880E0000-0x880E7FFF and 0x880E9000-0x880EFFFF), and the trackers', the carriers' and
// the x limit destroyer's from 0x2360 to 0x247F (methods 0x880F0000-0x880F4FFF; TrackerHelper's old
// block 0x5B0-0x5BF, TrackerA's 0x5C0-0x5CF and TrackerC's 0x11E0-0x11EF are free).
// The event-toggled spawners', their shared constants', the owner link's and the two inert
// behaviours' blocks lie from 0x2480 to 0x263F (methods 0x880F5000-0x880F7FFF and
// 0x880C2000-0x880C3FFF; TrackedCopySpawner's old block 0x1480-0x148F is free).
// The rows' extra object, row-end item and lead part take 0x2CB0-0x2CDF (methods from 0x880FB000,
// with the named object collector's row filling).
// The fader's, the font set's, its installer's, the localized label's, the text style
// override's and the count-in's blocks take 0x1C00-0x1CBF (methods 0x8809C000-0x8809E47F; the
// old blocks 0x7B0-0x7BF, 0x7F0-0x7FF, 0x1390-0x139F and 0x22D0-0x22DF are free).
// Methods added afterwards to classes built before lie from 0x880B6000 (to 0x880B7FFF, and
// 0x880B9000-0x880BBFFF), with blocks from 0xAE0 to 0xE7F, 0xF30 to 0xFFF and 0x2850 to 0x28FF.
//
// Guest addresses of the methods: where the original fixes one (CentralManager::get_Instance,
// SetHumanPlayers and SetUpPlayers with its twin, SaveData::DebugDump, MeshSwapper's three hooks
// and their twins) the list line gives it; every other method has an address of ours, in a range
// of the class's own (0x88071000 TimedComponent ... 0x880F9000 PlatformServices, 0x880FA000
// LevelStartSetup, 0x880FA800 TimedSelfHide), 0x80 apart.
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
