// The baseline every benchmark program measures in the same run: a plain indirect call through a
// host function table (a load of the function pointer and a call, of the shape translated
// functions have). The programs' main (bench_main.cpp) runs it beside the selected benchmarks and
// prints each benchmark's time as a multiple of it, so the figures hold across machines.
#pragma once

#include <string_view>

namespace bench_support {

inline constexpr std::string_view kBaselineName = "BM_Baseline_IndirectCall";

}  // namespace bench_support
