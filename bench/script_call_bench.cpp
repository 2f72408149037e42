// Cost of a script-to-script call through a module call stub: the caller's frame, the stub's load
// of its target from the module's global offset table, the two indirect-function resolutions, and
// the callee's adapter and frame. A direct call to the callee's entry is measured beside it.
#include <benchmark/benchmark.h>

#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/frame.h"
#include "script/guest.h"
#include "script/method.h"
#include "script/stub.h"

namespace {

// One module: image, code range, the table at the start of its image, three functions.
constexpr uint32_t kImageBase = 0x88060000;
constexpr uint32_t kImageSize = 0x40000;
constexpr uint32_t kCodeBase = 0x88070000;
constexpr uint32_t kCodeSize = 0x20000;
constexpr uint32_t kTable = 0x88061000;
constexpr uint32_t kCallerViaStub = 0x88070100;
constexpr uint32_t kCallerDirect = 0x88070110;
constexpr uint32_t kCallee = 0x88070200;
constexpr uint32_t kStub = 0x88070800;
constexpr uint32_t kStubSlot = 3;

int32_t Callee(script::Frame& f, int32_t a, int32_t b) { return a + b; }
int32_t CallerViaStub(script::Frame& f, int32_t a, int32_t b) {
  return f.Call<int32_t>(kStub, a, b);
}
int32_t CallerDirect(script::Frame& f, int32_t a, int32_t b) {
  return f.Call<int32_t>(kCallee, a, b);
}

void CalleeEntry(PPCContext& ctx, uint8_t* base) {
  script::Method<kCodeBase, kCallee, &Callee>::Entry(ctx, base);
}
void CallerViaStubEntry(PPCContext& ctx, uint8_t* base) {
  script::Method<kCodeBase, kCallerViaStub, &CallerViaStub>::Entry(ctx, base);
}
void CallerDirectEntry(PPCContext& ctx, uint8_t* base) {
  script::Method<kCodeBase, kCallerDirect, &CallerDirect>::Entry(ctx, base);
}
void StubEntry(PPCContext& ctx, uint8_t* base) { script::StubBody<kStubSlot>(ctx, base); }

struct Module {
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
  uint32_t stack_top = 0;
  Module() {
    memory.Initialize();
    memory.LookupHeap(kImageBase)->AllocFixed(kImageBase, kImageSize);
    // The first word of the code range points at the table; the stub's slot holds the callee.
    script::Store<uint32_t>(kCodeBase, kTable);
    script::Store<uint32_t>(kTable + 4 * kStubSlot, kCallee);
    dispatcher.InitializeFunctionTable(kCodeBase, kCodeSize, kImageBase, kImageSize, true);
    dispatcher.SetFunction(kCallerViaStub, &CallerViaStubEntry);
    dispatcher.SetFunction(kCallerDirect, &CallerDirectEntry);
    dispatcher.SetFunction(kCallee, &CalleeEntry);
    dispatcher.SetFunction(kStub, &StubEntry);
    rex::runtime::SetActiveDispatcher(&dispatcher);
    const uint32_t stack = memory.SystemHeapAlloc(0x10000, 0x10000);
    stack_top = stack + 0x10000 - 0x100;
  }
};

Module& Shared() {
  static Module module;
  return module;
}

void RunCalls(benchmark::State& state, uint32_t caller) {
  Module& module = Shared();
  PPCContext ctx{};
  ctx.r1.u64 = module.stack_top;
  uint8_t* base = module.memory.virtual_membase();
  PPCFunc* entry = rex::runtime::ResolveIndirectFunction(caller);
  for (auto _ : state) {
    ctx.r3.u64 = 20;
    ctx.r4.u64 = 22;
    entry(ctx, base);
    benchmark::DoNotOptimize(ctx.r3.u64);
  }
  if (ctx.r3.u64 != 42) state.SkipWithError("the call returned a wrong sum");
}

void BM_ScriptCallThroughStub(benchmark::State& state) { RunCalls(state, kCallerViaStub); }
BENCHMARK(BM_ScriptCallThroughStub);

void BM_ScriptCallDirect(benchmark::State& state) { RunCalls(state, kCallerDirect); }
BENCHMARK(BM_ScriptCallDirect);

}  // namespace
