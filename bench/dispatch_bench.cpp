// Cost of resolving a guest address to its host function, and of one guest call through it.
#include <benchmark/benchmark.h>

#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"

namespace {

void Increment(PPCContext& ctx, uint8_t*) { ctx.r3.u64 += 1; }

struct Images {
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
  Images() {
    memory.Initialize();
    // Fourteen images, like the console executable and its thirteen modules.
    for (uint32_t i = 0; i < 14; ++i) {
      uint32_t image = 0x82000000 + i * 0x00400000;
      dispatcher.InitializeFunctionTable(image + 0x10000, 0x100000, image, 0x200000, true);
      dispatcher.SetFunction(image + 0x10000 + 0x400, &Increment);
    }
    rex::runtime::SetActiveDispatcher(&dispatcher);
  }
};

Images& Shared() {
  static Images images;
  return images;
}

void BM_ResolveIndirectFunction(benchmark::State& state) {
  Shared();
  uint32_t target = 0x82000000 + 13 * 0x00400000 + 0x10400;  // the last image searched
  for (auto _ : state) {
    // The target escapes every iteration: the lookup is made anew from the address.
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(rex::runtime::ResolveIndirectFunction(target));
  }
}
BENCHMARK(BM_ResolveIndirectFunction);

void BM_GuestCallThroughResolver(benchmark::State& state) {
  Images& images = Shared();
  PPCContext ctx{};
  uint8_t* base = images.memory.virtual_membase();
  uint32_t target = 0x82000000 + 6 * 0x00400000 + 0x10400;
  for (auto _ : state) {
    ctx.ctr = target;
    rex::runtime::ResolveIndirectFunction(static_cast<uint32_t>(ctx.ctr))(ctx, base);
  }
  benchmark::DoNotOptimize(ctx.r3.u64);
}
BENCHMARK(BM_GuestCallThroughResolver);

}  // namespace
