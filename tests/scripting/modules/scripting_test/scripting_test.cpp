// The scripting runtime's first test module: small script methods in the house style, a patched
// method with its twin entry, a throwing method under a patch, and a host function that makes
// nested guest calls.
#include "scripting_test.h"

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "script/calls.h"
#include "script/nested_call.h"
#include "script/slots.h"

namespace {

using scripting_test::Counter;
using scripting_test::CounterStatics;
using scripting_test::gref;

// The module's call stubs.
constexpr uint32_t kStubAdd = 0x89810800;
constexpr uint32_t kStubTwice = 0x89810804;
constexpr uint32_t kStubTwin = 0x89810808;
constexpr uint32_t kStubHook = 0x8981080C;
constexpr uint32_t kStubThrowing = 0x89810810;

// Slot of the Counter class handle.
constexpr uint32_t kSlotCounterClass = 6;

constexpr uint32_t kNestedStackDrop = 0x3000;

uint32_t Low(const PPCRegister& r) { return static_cast<uint32_t>(r.u64); }

}  // namespace

int32_t ScriptingTest_Add(script::Frame& f, int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

float ScriptingTest_Scale(script::Frame& f, float x, float k) { return x * k; }

int32_t ScriptingTest_AddViaStub(script::Frame& f, int32_t a, int32_t b) {
  return f.Call<int32_t>(kStubAdd, a, b);
}

uint32_t ScriptingTest_EchoSecond(script::Frame& f, uint32_t a, uint32_t b) { return b; }

int32_t ScriptingTest_TwiceViaStub(script::Frame& f, int32_t x) {
  return f.Call<int32_t>(kStubTwice, x);
}

int32_t ScriptingTest_HookViaStub(script::Frame& f, int32_t x) {
  return f.Call<int32_t>(kStubHook, x);
}

managed::StringRef ScriptingTest_Greeting(script::Frame& f) {
  return script::SlotRef<managed::String>(f, scripting_test::kSlotGreeting);
}

float ScriptingTest_Rate(script::Frame& f) { return script::SlotFloat(f, scripting_test::kSlotRate); }

int32_t ScriptingTest_SumArray(script::Frame& f, managed::Array<int32_t> values) {
  int32_t sum = 0;
  for (uint32_t i = 0; i < values->length(); ++i) sum += values->at(i);
  return sum;
}

int32_t ScriptingTest_TwinRun(script::Frame& f, int32_t x) { return 3 * x; }

// The patch over Twin::Run: counts, runs the method, and adds its bonus to the result.
void sub_89810200(PPCContext& ctx, uint8_t* base) {
  script::Store<uint32_t>(scripting_test::kTwinPatchCalls,
                          script::Load<uint32_t>(scripting_test::kTwinPatchCalls) + 1);
  __imp__sub_89810200(ctx, base);
  ctx.r3.u64 = static_cast<uint64_t>(
      static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r3)) + scripting_test::kTwinPatchBonus));
}

int32_t ScriptingTest_TwinViaStub(script::Frame& f, int32_t x) {
  return f.Call<int32_t>(kStubTwin, x);
}

void ScriptingTest_CounterStaticConstructor(script::Frame& f) {
  managed::ClassHandle counter = script::SlotWord(f, kSlotCounterClass);
  gref<CounterStatics> statics(managed::StaticFields(counter));
  statics->created = statics->created + 1;
}

void ScriptingTest_CounterBump(script::Frame& f, gref<Counter> self, int32_t by) {
  self->value = self->value + by;
}

void ScriptingTest_CounterPoke(script::Frame& f, gref<Counter> self) { self->value = -1; }

void ScriptingTest_CounterUpdate(script::Frame& f, gref<Counter> self) {
  self->scale = self->scale * 2.0f;
}

void ScriptingTest_CounterReset(script::Frame& f, gref<Counter> self) { self->value = 0; }

// CounterChild's override of Bump counts twice.
void ScriptingTest_CounterChildBump(script::Frame& f, gref<Counter> self, int32_t by) {
  self->value = self->value + 2 * by;
}

void ScriptingTest_BumpVirtual(script::Frame& f, gref<Counter> self, int32_t by) {
  script::CallVirtual(f, self, scripting_test::kSlotBump, by);
}

void ScriptingTest_PokeThroughInterface(script::Frame& f, gref<Counter> self) {
  script::CallInterface(f, self, {script::SlotWord(f, scripting_test::kSlotPokeInterface), "Poke"});
}

int32_t ScriptingTest_LateDerivedDescribe(script::Frame& f,
                                          gref<scripting_test::LateDerived> self) {
  return 2;
}

// Three nested guest calls on copies of the caller's context; the results go to the buffer in r5.
void ScriptingTest_NestedCaller(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = Low(ctx.r5);
  script::NestedCall call(ctx, base, kNestedStackDrop);
  scripting_test::NestedResults results{};
  if (call.Run(0x89810100u, static_cast<int32_t>(Low(ctx.r3)) + 1,
               static_cast<int32_t>(Low(ctx.r4)) + 1)) {
    results.sum = call.Result<int32_t>();
  }
  if (call.Run(0x89810130u, 7u)) results.second = call.Result<uint32_t>();
  call.RunDirect(&__imp__sub_89810110, static_cast<float>(ctx.f1.f64), 2.0f);
  results.scaled = call.Result<float>();
  results.callee_r1 = Low(call.context().r1);
  if (out) script::abi::WriteValue(out, results);
}

// Changes the counter, takes more stack, then fails on an index outside an array.
void ScriptingTest_ThrowingRun(script::Frame& f, gref<Counter> c) {
  c->value = 1;
  f.Alloc(0x40);
  managed::Array<int32_t> two = managed::NewArray<int32_t>(2);
  c->value = two->at(5);
}

// The patch over Throwing::Run: counts its entries and its regular exits.
void sub_89810500(PPCContext& ctx, uint8_t* base) {
  script::Store<uint32_t>(scripting_test::kThrowingPatchEntries,
                          script::Load<uint32_t>(scripting_test::kThrowingPatchEntries) + 1);
  __imp__sub_89810500(ctx, base);
  script::Store<uint32_t>(scripting_test::kThrowingPatchExits,
                          script::Load<uint32_t>(scripting_test::kThrowingPatchExits) + 1);
}

void ScriptingTest_ThrowingCaller(script::Frame& f, gref<Counter> c) {
  c->value = 5;
  f.Call(kStubThrowing, c);
  c->value = 99;
}
