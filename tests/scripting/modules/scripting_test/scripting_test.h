// Shared header of the scripting runtime's first test module: its layouts, the addresses of its
// counters, and the declarations of its functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/managed/array.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "script/frame.h"
#include "script/function_list.h"
#include "script/guest.h"

namespace scripting_test {

using script::be;
using script::bref;
using script::gref;

// Counters in the module's data that the patches keep.
constexpr uint32_t kTwinPatchCalls = 0x89802000;
constexpr uint32_t kThrowingPatchEntries = 0x89802004;
constexpr uint32_t kThrowingPatchExits = 0x89802008;

// What the patched Twin::Run adds to the method's result.
constexpr int32_t kTwinPatchBonus = 1000;

// Slots of the module's table.
constexpr uint32_t kSlotGreeting = 2;
constexpr uint32_t kSlotRate = 3;
constexpr uint32_t kSlotPokeInterface = 20;

// Byte offsets of Zandrel.Tests.Counter's own virtual slots in its class table.
constexpr uint32_t kSlotBump = 0x38;
constexpr uint32_t kSlotReset = 0x3C;

// Zandrel.Tests.Counter.
struct Counter {
  managed::Object header;
  be<int32_t> value;
  be<float> scale;
};
static_assert(offsetof(Counter, value) == 0x08);
static_assert(offsetof(Counter, scale) == 0x0C);
static_assert(sizeof(Counter) == 0x10);

struct CounterStatics {
  be<int32_t> created;
};
static_assert(offsetof(CounterStatics, created) == 0x00);

// Zandrel.Tests.LateDerived (its base, Zandrel.Tests.LateBase, adds no fields).
struct LateDerived {
  managed::Object header;
  be<int32_t> marker;
};
static_assert(offsetof(LateDerived, marker) == 0x08);

// What Nested::Caller writes to the buffer its caller passes in r5.
struct NestedResults {
  be<int32_t> sum;             // Math::Add(r3 + 1, r4 + 1), called through the runtime
  be<uint32_t> second;         // Math::EchoSecond with r3 alone set: the r4 it sees
  be<float> scaled;            // Math::Scale(f1, 2), called directly
  be<uint32_t> callee_r1;      // r1 of the copy the calls ran on
};
static_assert(sizeof(NestedResults) == 16);

}  // namespace scripting_test

int32_t ScriptingTest_Add(script::Frame& f, int32_t a, int32_t b);
float ScriptingTest_Scale(script::Frame& f, float x, float k);
int32_t ScriptingTest_AddViaStub(script::Frame& f, int32_t a, int32_t b);
uint32_t ScriptingTest_EchoSecond(script::Frame& f, uint32_t a, uint32_t b);
int32_t ScriptingTest_TwiceViaStub(script::Frame& f, int32_t x);
int32_t ScriptingTest_HookViaStub(script::Frame& f, int32_t x);
managed::StringRef ScriptingTest_Greeting(script::Frame& f);
float ScriptingTest_Rate(script::Frame& f);
int32_t ScriptingTest_SumArray(script::Frame& f, managed::Array<int32_t> values);
int32_t ScriptingTest_TwinRun(script::Frame& f, int32_t x);
int32_t ScriptingTest_TwinViaStub(script::Frame& f, int32_t x);
void ScriptingTest_CounterStaticConstructor(script::Frame& f);
void ScriptingTest_CounterBump(script::Frame& f, scripting_test::gref<scripting_test::Counter> self,
                               int32_t by);
void ScriptingTest_CounterPoke(script::Frame& f, scripting_test::gref<scripting_test::Counter> self);
void ScriptingTest_CounterUpdate(script::Frame& f,
                                 scripting_test::gref<scripting_test::Counter> self);
void ScriptingTest_CounterReset(script::Frame& f, scripting_test::gref<scripting_test::Counter> self);
void ScriptingTest_CounterChildBump(script::Frame& f,
                                    scripting_test::gref<scripting_test::Counter> self, int32_t by);
void ScriptingTest_BumpVirtual(script::Frame& f, scripting_test::gref<scripting_test::Counter> self,
                               int32_t by);
void ScriptingTest_PokeThroughInterface(script::Frame& f,
                                        scripting_test::gref<scripting_test::Counter> self);
int32_t ScriptingTest_LateDerivedDescribe(script::Frame& f,
                                          scripting_test::gref<scripting_test::LateDerived> self);
void ScriptingTest_ThrowingRun(script::Frame& f, scripting_test::gref<scripting_test::Counter> c);
void ScriptingTest_ThrowingCaller(script::Frame& f,
                                  scripting_test::gref<scripting_test::Counter> c);

// Entries, bodies and patches of the function list.
#define FN_DECLARE
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
