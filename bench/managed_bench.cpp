// The managed runtime's hot paths as the game's per-frame code uses them: virtual and interface
// calls through guest addresses, list walks through the enumerator, string concatenation.
#include <benchmark/benchmark.h>

#include <memory>

#include "player/managed/managed.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/calls.h"
#include "script/method.h"

namespace {

constexpr uint32_t kCodeBase = 0x89900000;
constexpr uint32_t kTick = kCodeBase + 0x200;

// The result feeds the next call's argument in the loops below, which chains the calls so that
// none can be dropped or hoisted.
int32_t Tick(script::Frame&, managed::ObjectRef, int32_t v) { return v + 1; }

struct World {
  rex::memory::Memory memory;
  rex::runtime::FunctionDispatcher dispatcher{&memory};
  PPCContext ctx{};
  std::unique_ptr<script::Frame> frame;
  managed::ClassHandle iface = 0, cls = 0;

  World() {
    memory.Initialize();
    rex::runtime::SetActiveDispatcher(&dispatcher);
    managed::Initialize(&memory);
    // The code range ends where the image does: 0x89900000 + 0x10000 = 0x898F0000 + 0x20000 =
    // 0x89910000. The table must be placed before SetFunction binds an address in it.
    dispatcher.InitializeFunctionTable(kCodeBase, 0x10000, 0x898F0000, 0x20000, true);
    memory.LookupHeap(kCodeBase)->AllocFixed(kCodeBase, 0x1000);
    dispatcher.SetFunction(kTick, &script::Method<kCodeBase, kTick, &Tick>::Entry);
    managed::ClassDesc i;
    i.name = "Bench.ITicker";
    i.kind = managed::ClassKind::kInterface;
    i.operations = {"Tick"};
    iface = managed::RegisterClass(i);
    managed::ClassDesc c;
    c.name = "Bench.Ticker";
    c.instance_size = 0x10;
    c.virtuals = {{"Tick", kTick, false, 0}};
    // The interface's Tick leads to the first own virtual slot, the one BM_VirtualCall uses, so
    // both benchmarks reach the same callee and differ only in the dispatch.
    c.interfaces = {{"Bench.ITicker", {{"Tick", 0, managed::kFirstOwnSlotOffset}}}};
    cls = managed::RegisterClass(c);
    ctx.r1.u64 = memory.SystemHeapAlloc(0x40000) + 0x3FF00;
    // Built last, since the frame takes its stack from ctx and needs r1 set.
    frame = std::make_unique<script::Frame>(ctx, memory.virtual_membase(), kCodeBase + 0x100, kCodeBase);
  }
  ~World() {
    // The frame goes first, while the context and the managed runtime it was made on are still
    // there.
    frame.reset();
    managed::Shutdown();
    rex::runtime::SetActiveDispatcher(nullptr);
  }
};

World& world() {
  static World* w = new World();
  return *w;
}

void BM_VirtualCall(benchmark::State& state) {
  World& w = world();
  managed::ObjectRef o(managed::NewObject(w.cls));
  int32_t v = 0;
  for (auto _ : state) {
    v = script::CallVirtual<int32_t>(*w.frame, o, managed::kFirstOwnSlotOffset, v);
  }
  benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_VirtualCall);

void BM_InterfaceCall(benchmark::State& state) {
  World& w = world();
  managed::ObjectRef o(managed::NewObject(w.cls));
  int32_t v = 0;
  // The target is named by interface handle and operation name, not by a slot offset as in the
  // virtual call.
  for (auto _ : state) v = script::CallInterface<int32_t>(*w.frame, o, {w.iface, "Tick"}, v);
  benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_InterfaceCall);

// A registry walk: every element of a list of 64 through the enumerator.
void BM_ListWalk(benchmark::State& state) {
  World& w = world();
  managed::ListRef list = managed::NewListOf(w.cls);
  // The list is filled once, outside the timed loop; only the walk is measured.
  for (int i = 0; i < 64; ++i) managed::ListAdd(list, managed::NewObject(w.cls));
  uint32_t sum = 0;
  for (auto _ : state) {
    // A fresh enumerator per walk, so its creation and disposal are part of the measured time.
    managed::ListEnumerator e = managed::ListGetEnumerator(list);
    while (managed::ListEnumeratorMoveNext(e)) sum += e.current;
    managed::ListEnumeratorDispose(e);
  }
  benchmark::DoNotOptimize(sum);
  // One iteration is a whole walk, so 1000 iterations count as 64000 elements in the items per
  // second.
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ListWalk);

// A log line's concatenation: a literal, a boxed float's text, a literal.
void BM_ConcatObjects(benchmark::State& state) {
  World& w = world();
  // Both literals are interned before the loop, as a literal is looked up once and not for every
  // line.
  uint32_t label = managed::InternString("time=").address;
  uint32_t tail = managed::InternString(" s").address;
  for (auto _ : state) {
    // Boxed anew in every iteration: the cost of the box belongs to that of the log line.
    uint32_t value = managed::BoxSingle(12.375f);
    benchmark::DoNotOptimize(managed::ConcatObjects(*w.frame, {label, value, tail}));
  }
}
BENCHMARK(BM_ConcatObjects);

}  // namespace
