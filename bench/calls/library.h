// The benchmarks' script library: one class of trivial methods, so that script_call_bench measures
// the calls themselves through the code the build makes for every script library (the adapters and
// entries of the methods, a call stub, a patch bound over a method).
//
// Image: code 0x89C10000 + 0x20000, image 0x89C00000 + 0x40000, an address range no module of the
// title or of the tests uses. The global offset table lies at 0x89C01000 with room for 0x400 slots;
// the stub of slot n lies at 0x89C20000 + 0x10 * n. Slots: 0x010-0x01F Adder.
#pragma once

#include "ZandrelRecomp_pch.h"

inline constexpr script::Library kBenchCalls{
    .name = "bench_calls",
    .image = {.code_base = 0x89C10000, .code_size = 0x20000, .image_base = 0x89C00000,
              .image_size = 0x40000},
    .table = 0x89C01000,
    .table_slots = 0x400,
    .stub_base = 0x89C20000};
