// Cost of script-to-script calls as the script libraries make them, from inside a method's frame:
// through a module call stub (the caller's argument set-up and LR, the resolution of the stub's
// address, the stub's read of its target from the module's global offset table, the resolution of
// the target, the callee's adapter and frame), directly by the callee's entry, and by the entry of
// a method a traced patch is bound over while its switch is off. The callees are methods of a
// script library built for the benchmark (bench/calls), loaded and registered as the runtime
// loads every module library, so the code measured is the code the build makes for the game's
// libraries. A method that itself makes one of the calls is measured as well: its entry, its frame
// and the call. The null test of a read through a reference (a null object raises the
// null-reference exception) is measured as the difference of two methods that read a field of
// the object they are handed, one through the checked reference, one through its raw address.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "adder.h"
#include "patch_support.h"
#include "player/scripting/stub_calls.h"
#include "rex/memory.h"
#include "rex/module.h"
#include "rex/os.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/frame.h"

namespace {

// The guest address the measured calls are made from (a method of the library that is not listed:
// the frame only needs an address of its own).
constexpr uint32_t kCallerAddress = kBenchCalls.image.code_base + 0x1000;
constexpr uint32_t kStackSize = 0x10000;

struct BenchLibrary {
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
  rex::os::ModuleHandle library;
  PPCContext ctx{};
  uint32_t box = 0;  // an AdderBox holding 20
  std::unique_ptr<script::Frame> frame;
  std::string error;

  BenchLibrary() {
    memory.Initialize();
    rex::runtime::SetActiveDispatcher(&dispatcher);
    const rex::ModuleImage& image = kBenchCalls.image;
    memory.LookupHeap(image.image_base)->AllocFixed(image.image_base, image.image_size);
    // The module library, registered as the runtime registers one: its table placed behind its
    // image, every function of its list bound.
    library = rex::os::LoadModule(ZANDREL_BENCH_LIBRARY, &error);
    if (!library) return;
    auto image_info = reinterpret_cast<ReXModuleGetImageInfoFn>(
        rex::os::GetExport(library, "ReXModule_GetImageInfo"));
    if (!image_info) {
      error = "the library has no ReXModule_GetImageInfo";
      return;
    }
    const rex::PPCImageInfo* info = image_info();
    if (!dispatcher.InitializeFunctionTable(info->code_base, info->code_size, info->image_base,
                                            info->image_size, true)) {
      error = "the library's function table cannot be placed";
      return;
    }
    dispatcher.SetFunctions(info->function_table);
    // What the module's image data and the scripting runtime's binding write: the table's address
    // in the first code word, the stub's slot bound to its target.
    script::Store<uint32_t>(image.code_base, kBenchCalls.table);
    script::Store<uint32_t>(kBenchCalls.table + 4 * stub::Adder_Add.slot, fn::Adder_Add.address);
    // The stubs are measured on their usual road: with the record of stub calls off.
    if (scripting::g_stub_call_record_on.load()) {
      error = "the record of stub calls is on";
      return;
    }
    const uint32_t stack = memory.SystemHeapAlloc(kStackSize, kStackSize);
    ctx.r1.u64 = stack + kStackSize - 0x100;
    box = memory.SystemHeapAlloc(sizeof(AdderBox), 16);
    script::Store<int32_t>(box, 20);
    frame = std::make_unique<script::Frame>(ctx, memory.virtual_membase(), kCallerAddress,
                                            image.code_base);
  }
};

BenchLibrary* Shared(benchmark::State& state) {
  static BenchLibrary* library = new BenchLibrary();  // lives for the process
  if (!library->frame) {
    state.SkipWithError(library->error.c_str());
    return nullptr;
  }
  return library;
}

// Runs calls of `callable` (a fn:: or stub:: of the library) from the caller's frame, with the
// arguments 20 (or the box holding 20, for the methods that read a box) and 22.
template <typename Callable>
void RunCalls(benchmark::State& state, const Callable& callable) {
  BenchLibrary* library = Shared(state);
  if (!library) return;
  script::Frame& f = *library->frame;
  const auto run = [&](auto first) {
    int32_t sum = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(first);
      sum = callable(f, first, 22);
      benchmark::DoNotOptimize(sum);
    }
    if (sum != 42) state.SkipWithError("the call returned a wrong sum");
  };
  if constexpr (std::is_same_v<typename Callable::Signature, int32_t(gref<AdderBox>, int32_t)>) {
    run(gref<AdderBox>(library->box));
  } else {
    run(int32_t{20});
  }
}

void BM_ScriptCallThroughStub(benchmark::State& state) { RunCalls(state, stub::Adder_Add); }
BENCHMARK(BM_ScriptCallThroughStub);

void BM_ScriptCallDirect(benchmark::State& state) { RunCalls(state, fn::Adder_Add); }
BENCHMARK(BM_ScriptCallDirect);

// The same call as BM_ScriptCallDirect, to a method a traced patch is bound over, with the
// trace's switch off.
void BM_ScriptCallTracedPatchOff(benchmark::State& state) {
  if (zandrel::patch::VisibilityTraceOn()) {
    state.SkipWithError("ZANDREL_VISIBILITY_TRACE is set: the switch is on");
    return;
  }
  RunCalls(state, fn::Adder_AddTraced);
}
BENCHMARK(BM_ScriptCallTracedPatchOff);

// A method whose body makes one call, entered by its entry: the call with the caller's own
// adapter and frame around it.
void BM_ScriptMethodCallingThroughStub(benchmark::State& state) {
  RunCalls(state, fn::Adder_AddThroughStub);
}
BENCHMARK(BM_ScriptMethodCallingThroughStub);

void BM_ScriptMethodCallingDirect(benchmark::State& state) {
  RunCalls(state, fn::Adder_AddDirect);
}
BENCHMARK(BM_ScriptMethodCallingDirect);

// A call by the entry to a method that reads a field of the object it is handed, with the null
// test of the read and without it: the difference is the null test's cost per call.
void BM_ScriptCallReadingThroughReference(benchmark::State& state) {
  RunCalls(state, fn::Adder_AddToBox);
}
BENCHMARK(BM_ScriptCallReadingThroughReference);

void BM_ScriptCallReadingUnchecked(benchmark::State& state) {
  RunCalls(state, fn::Adder_AddToBoxUnchecked);
}
BENCHMARK(BM_ScriptCallReadingUnchecked);

}  // namespace
