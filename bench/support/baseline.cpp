#include "baseline.h"

#include <benchmark/benchmark.h>

#include <cstddef>

#include "rex/ppc.h"

namespace bench_support {
namespace {

// Host functions of the translated shape, kept out of line so the call stays a real call.
__attribute__((noinline)) void AddOne(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 1; }
__attribute__((noinline)) void AddTwo(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 2; }

PPCFunc* g_table[8] = {&AddTwo, &AddTwo, &AddTwo, &AddOne, &AddTwo, &AddTwo, &AddTwo, &AddTwo};

void BM_Baseline_IndirectCall(benchmark::State& state) {
  PPCContext ctx{};
  uint8_t* base = nullptr;
  PPCFunc** table = g_table;
  size_t index = 3;
  for (auto _ : state) {
    // The table and the index escape every iteration: the pointer is loaded and called anew.
    benchmark::DoNotOptimize(table);
    benchmark::DoNotOptimize(index);
    table[index](ctx, base);
  }
  benchmark::DoNotOptimize(ctx.r3.u64);
  if (ctx.r3.u64 != static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("the baseline called the wrong function");
  }
}
BENCHMARK(BM_Baseline_IndirectCall);

}  // namespace
}  // namespace bench_support
