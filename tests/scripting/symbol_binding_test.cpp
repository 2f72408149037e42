// The scripting runtime's binding of the modules' global offset tables, class registration and
// test doubles, on the booted runtime with the thirteen modules and the two test modules.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "Assembly_CSharp_dll/library.h"
#include "Assembly_CSharp_firstpass_dll/library.h"
#include "Assembly_UnityScript_dll/library.h"
#include "Assembly_UnityScript_firstpass_dll/library.h"
#include "player/managed/class.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"
#include "player/scripting/scripting_runtime.h"
#include "scripting/scripting_test_modules.h"

namespace scripting_tests {
namespace {

using scripting::SlotState;

// The fixture boots the host's modules only. Each test loads the test modules itself, so the count
// of 13 and the miss for a test module's function both hold at this point.
TEST_F(ScriptingModules, BootBindsTheThirteenModulesAndIndexesTheConsolePlayer) {
  const std::vector<std::string> bound = scripting::BoundModules();
  ASSERT_EQ(bound.size(), 13u);
  // In the order the host registers them.
  EXPECT_EQ(bound.front(), "assembly-csharp-firstpass.dll.xex");
  EXPECT_EQ(bound.back(), "unityscript.lang.dll.xex");

  // FindModule takes the short name, although BoundModules lists the full lower-case file names
  // ending in ".dll.xex".
  auto game = scripting::FindModule("Assembly-CSharp");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->library_name, "ZandrelRecomp_Assembly-CSharp_dll");
  EXPECT_EQ(game->code_base, 0x88070000u);
  EXPECT_EQ(game->table, 0x88061000u);  // the first word of its code range

  // The hexadecimal digits of a console player function's name are its address, so the expected
  // value can be read off the name.
  EXPECT_EQ(scripting::FindFunction("__imp__sub_821F1000"), 0x821F1000u);
  // A name the index does not know gives 0, not an error, so callers have to test for 0 before
  // they use the address.
  EXPECT_EQ(scripting::FindFunction("Zandrel.Tests.Math::Add"), 0u);  // not loaded yet
}

// Each script library's image, as the boot loaded it, holds its code and its table where its
// library.h places them (the table's address is the first code word of the image), and every
// slot its list takes lies in that table.
TEST_F(ScriptingModules, EachScriptLibraryLiesWhereItsLibraryHeaderPlacesIt) {
  for (const script::Library* library : {&kAssemblyCSharp, &kAssemblyUnityScriptFirstpass,
                                         &kAssemblyCSharpFirstpass, &kAssemblyUnityScript}) {
    SCOPED_TRACE(library->name);
    const auto info = scripting::FindModule(library->name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code_base, library->image.code_base);
    EXPECT_EQ(info->code_size, library->image.code_size);
    EXPECT_EQ(info->image_base, library->image.image_base);
    EXPECT_EQ(info->image_size, library->image.image_size);
    EXPECT_EQ(info->table, library->table);
    for (const scripting::SlotInfo& slot : info->slots) {
      // table_slots is a count, so the highest slot number allowed is one less; a slot equal to it
      // would already lie past the table.
      EXPECT_LT(slot.slot, library->table_slots) << slot.symbol;
    }
  }
}

TEST_F(ScriptingModules, FindsAModuleByItsNameWithOrWithoutExtensions) {
  ASSERT_TRUE(LoadTestModule());
  // Case is ignored, and the name may stop before ".dll" or before ".xex". Each spelling must lead
  // to the same module, reported under its full lower-case name.
  for (const char* name : {"scripting_test.dll.xex", "scripting_test.dll", "SCRIPTING_TEST",
                           "Scripting_Test.DLL.XEX"}) {
    auto info = scripting::FindModule(name);
    ASSERT_TRUE(info) << name;
    EXPECT_EQ(info->name, "scripting_test.dll.xex");
    EXPECT_EQ(info->table, addr::kTestTable);
  }
  // A mere prefix of the name, the two extensions in the wrong order, an empty name and a name in
  // the library_name form all miss: the match is on the whole module name, not on a part of it.
  for (const char* name : {"scripting", "scripting_test.xex.dll", "", "ZandrelRecomp_ScriptingTest_dll"}) {
    EXPECT_FALSE(scripting::FindModule(name)) << name;
  }
}

// Slots whose symbol stands for a fixed word.
TEST_F(ScriptingModules, BindsFunctionsAndConstantsByTheirSymbols) {
  // Both modules are needed here, since slot 1 names a function of the late one and stays unbound
  // until that is loaded.
  ASSERT_TRUE(LoadTestModule());
  ASSERT_TRUE(LoadLateModule());
  // The expected words are raw 32-bit patterns. For "f32:2.5" that is the float's bits,
  // 0x40200000; for "i32:-42" it is the two's complement, 2^32 - 42 = 0xFFFFFFD6. The hexadecimal
  // 0xCAFEF00D is above the largest signed value and still has to be accepted as it stands.
  struct Case {
    uint32_t slot;
    const char* symbol;
    uint32_t word;
  } cases[] = {
      {0, "a function of the same module", addr::kAdd},
      {1, "a function of a module loaded later", addr::kLateTwice},
      {3, "f32:2.5", std::bit_cast<uint32_t>(2.5f)},
      {19, "f32:-0.1", std::bit_cast<uint32_t>(-0.1f)},
      {4, "i32:-42", 0xFFFFFFD6u},
      {5, "i32:0xCAFEF00D", 0xCAFEF00Du},
      {12, "a function of the console player", 0x821F1000u},
      // A patched method is reached at its patched address, never through its twin entry.
      {13, "a patched method", addr::kTwinPatched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    // The state is checked beside the word because 0 is also what an unbound slot holds, so the
    // word alone would not tell why a case failed.
    EXPECT_EQ(StateOf("scripting_test", c.slot), SlotState::kBound);
    EXPECT_EQ(SlotWord("scripting_test", c.slot), c.word);
  }
  // The late module's stub was bound to the earlier module's function when it loaded.
  EXPECT_EQ(SlotWord("scripting_late", 0), addr::kAdd);
  // The name index must agree with the slot: looking the method up by name gives the patched
  // address too, so both ways of reaching it run the same code.
  EXPECT_EQ(scripting::FindFunction("Zandrel.Tests.Twin::Run"), addr::kTwinPatched);
}

TEST_F(ScriptingModules, BindsStringLiteralsOnceAndClassHandlesByName) {
  ASSERT_TRUE(LoadTestModule());
  ASSERT_TRUE(LoadLateModule());
  // A string slot holds the address of a managed string object, not of its characters, which is
  // why the class is checked first and the text is read through ReadString.
  const uint32_t greeting = SlotWord("scripting_test", 2);
  ASSERT_NE(greeting, 0u);
  EXPECT_EQ(managed::ClassOf(greeting), managed::builtins().string);
  EXPECT_EQ(script().ReadString(greeting), "Hello, Zandrel");
  EXPECT_EQ(SlotWord("scripting_test", 11), greeting);  // the same text, the same object
  // An empty literal still gets an object of its own kind: the word is not null, and the length
  // read from it is 0.
  const uint32_t empty = SlotWord("scripting_test", 18);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(managed::StringRef(empty)->Length(), 0);

  struct Case {
    uint32_t slot;
    const char* class_name;
  } classes[] = {
      {6, "Zandrel.Tests.Counter"},
      {7, "System.String"},
      {8, "Zandrel.Tests.LateBase"},
      {16, "Zandrel.Tests.Counter[]"},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.class_name);
    const managed::ClassHandle cls = managed::FindClass(c.class_name);
    // Without this check a class nobody registered would pass the comparison below, since
    // FindClass and an unbound slot both give 0.
    ASSERT_NE(cls, 0u);
    EXPECT_EQ(SlotWord("scripting_test", c.slot), cls);
  }
  // The name with "[]" stands for an array class, whose info points to the class of its elements;
  // that one carries the plain name.
  const managed::ClassInfo& array = managed::ClassInfoOf(SlotWord("scripting_test", 16));
  ASSERT_TRUE(array.is_array());
  EXPECT_EQ(array.element->name, "Zandrel.Tests.Counter");
}

TEST_F(ScriptingModules, ModuleConstantsAreReadThroughTheTable) {
  ASSERT_TRUE(LoadTestModule());
  // Unlike the checks on slot words, these calls run the module's own functions. A managed string
  // comes back as its address in a uint32_t, so ReadString has to turn it into text.
  EXPECT_EQ(script().ReadString(script().Call<uint32_t>(addr::kGreeting)), "Hello, Zandrel");
  EXPECT_EQ(script().Call<float>(addr::kRate), 2.5f);
}

TEST_F(ScriptingModules, MalformedSymbolsAreNeverBoundAndMissingOnesAreReported) {
  ASSERT_TRUE(LoadTestModule());
  ASSERT_TRUE(LoadLateModule());
  // kInvalid and kWaiting differ in what can still happen. "fast" is no number and 4294967296 is
  // 2^32, one more than 32 bits can hold, so no later load can help those two. The other two are
  // well formed and would be bound if something brought the name. The late module is loaded
  // already, so what waits here is not waiting for it.
  struct Case {
    uint32_t slot;
    const char* symbol;
    SlotState state;
  } cases[] = {
      {9, "f32:fast", SlotState::kInvalid},
      {17, "i32:4294967296", SlotState::kInvalid},
      {10, "Zandrel.Tests.Nowhere::Missing", SlotState::kWaiting},
      {14, "Zandrel.Tests.Double::Hook", SlotState::kWaiting},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(StateOf("scripting_test", c.slot), c.state);
    // Both states leave the slot's word at 0, so only the state tells a malformed symbol from a
    // missing one.
    EXPECT_EQ(SlotWord("scripting_test", c.slot), 0u);
  }
  EXPECT_TRUE(script().logs().contains("Symbol \"f32:fast\" of slot 9 of scripting_test.dll.xex"));

  // The message checked above was logged while loading. Clearing the log afterwards makes the
  // count of exactly one line per symbol below refer to the report alone.
  script().logs().clear();
  const auto unresolved = scripting::UnresolvedSymbols();
  // The report covers all bound modules and returns how many symbols it listed, so its result is
  // compared with the whole list and not with the four cases.
  EXPECT_EQ(scripting::ReportUnresolvedSymbols(), unresolved.size());
  size_t of_test_module = 0;
  // Each comparison adds 0 or 1. The total equal to the number of cases, together with the search
  // for every case below, shows that these four and no others are unresolved in the test module.
  for (const auto& u : unresolved) of_test_module += u.module == "scripting_test.dll.xex";
  EXPECT_EQ(of_test_module, std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    bool listed = false;
    for (const auto& u : unresolved) {
      listed = listed || (u.module == "scripting_test.dll.xex" && u.slot == c.slot &&
                          u.symbol == c.symbol && !u.reason.empty());
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(script().logs().matching("Unresolved symbol \"" + std::string(c.symbol) + "\" in slot " +
                                       std::to_string(c.slot) + " of scripting_test.dll.xex")
                  .size(),
              1u);
  }
}

// Symbols and classes of a module that loads later are bound when it loads, in either order.
TEST_F(ScriptingModules, BindsWhatWaitsWhenTheLaterModuleLoads) {
  ASSERT_TRUE(LoadTestModule());
  // Three things wait for the late module: slot 1 for a function, slot 8 for a class, and the
  // class LateDerived for its base. LateDerived is not registered without the base, so FindClass
  // gives 0 for it.
  EXPECT_EQ(StateOf("scripting_test", 1), SlotState::kWaiting);
  EXPECT_EQ(SlotWord("scripting_test", 1), 0u);
  EXPECT_EQ(StateOf("scripting_test", 8), SlotState::kWaiting);
  auto before = scripting::FindModule("scripting_test");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->waiting_classes, std::vector<std::string>{"Zandrel.Tests.LateDerived"});
  EXPECT_EQ(managed::FindClass("Zandrel.Tests.LateDerived"), 0u);

  // Nothing but the load is called here: loading a module also binds the slots and registers the
  // classes of earlier modules that waited for it.
  ASSERT_TRUE(LoadLateModule());
  EXPECT_EQ(StateOf("scripting_test", 1), SlotState::kBound);
  EXPECT_EQ(SlotWord("scripting_test", 1), addr::kLateTwice);
  EXPECT_EQ(SlotWord("scripting_test", 8), managed::FindClass("Zandrel.Tests.LateBase"));
  // The call goes through the stub of slot 1 into the late module, 2 * 21 = 42, so the new word is
  // used by code that was loaded before it was bound.
  EXPECT_EQ(script().Call<int32_t>(addr::kTwiceViaStub, 21), 42);

  auto after = scripting::FindModule("scripting_test");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->waiting_classes.empty());
  const managed::ClassHandle derived = managed::FindClass("Zandrel.Tests.LateDerived");
  const managed::ClassHandle base = managed::FindClass("Zandrel.Tests.LateBase");
  ASSERT_NE(derived, 0u);
  EXPECT_TRUE(managed::DerivesFrom(derived, base));
  // The offset is looked up in the base and then used on both classes: an override keeps the
  // base's offset and changes only the function found there.
  const uint32_t describe = managed::SlotOffsetOf(base, "Describe");
  ASSERT_NE(describe, 0u);
  EXPECT_EQ(managed::VirtualSlot(base, describe), addr::kLateBaseDescribe);
  EXPECT_EQ(managed::VirtualSlot(derived, describe), addr::kLateDerivedDescribe);
}

TEST_F(ScriptingModules, BindsWhatWaitsForAClassProvidedByHand) {
  ASSERT_TRUE(LoadTestModule());
  EXPECT_EQ(scripting::BindWaitingSymbols(), 0u);  // nothing new yet
  // The base needs a Describe slot, because LateDerived puts its own function in that slot when it
  // is registered.
  managed::ClassDesc base;
  base.name = "Zandrel.Tests.LateBase";
  base.instance_size = 0x0C;
  base.virtuals.push_back({"Describe", addr::kLateBaseDescribe, false, 0});
  const managed::ClassHandle handle = managed::RegisterClass(base);

  // Registering a class by hand does not bind the slots that wait for it, unlike a module load;
  // this call does. The result counts slots, so LateDerived, registered in the same pass, does not
  // add to it.
  EXPECT_EQ(scripting::BindWaitingSymbols(), 1u);  // the class slot; the class waiting for it too
  EXPECT_EQ(SlotWord("scripting_test", 8), handle);
  EXPECT_TRUE(managed::DerivesFrom(managed::FindClass("Zandrel.Tests.LateDerived"), handle));
  EXPECT_EQ(StateOf("scripting_test", 1), SlotState::kWaiting);  // the function still waits
}

TEST_F(ScriptingModules, BindsTheEarlierModulesStubWhenTheTargetComesSecond) {
  ASSERT_TRUE(LoadLateModule());
  EXPECT_EQ(StateOf("scripting_late", 0), SlotState::kWaiting);
  ASSERT_TRUE(LoadTestModule());
  EXPECT_EQ(StateOf("scripting_late", 0), SlotState::kBound);
  EXPECT_EQ(SlotWord("scripting_late", 0), addr::kAdd);
  // Everything the first module needs from the second was there already.
  EXPECT_EQ(SlotWord("scripting_test", 1), addr::kLateTwice);
  // LateDerived belongs to the module loaded second, and its base was registered by the first, so
  // it never had to wait.
  EXPECT_NE(managed::FindClass("Zandrel.Tests.LateDerived"), 0u);
}

TEST_F(ScriptingModules, RegistersTheModulesClassesWithTheirMetadata) {
  ASSERT_TRUE(LoadTestModule());
  const managed::ClassHandle counter = managed::FindClass("Zandrel.Tests.Counter");
  const managed::ClassHandle child = managed::FindClass("Zandrel.Tests.CounterChild");
  const managed::ClassHandle poke = managed::FindClass("Zandrel.Tests.IPoke");
  ASSERT_NE(counter, 0u);
  ASSERT_NE(child, 0u);  // listed before its base, registered all the same
  ASSERT_NE(poke, 0u);

  const managed::ClassInfo& info = managed::ClassInfoOf(counter);
  EXPECT_EQ(info.instance_size, 0x10u);
  EXPECT_EQ(info.static_size, 4u);
  EXPECT_EQ(info.static_ctor, addr::kCounterCctor);
  EXPECT_NE(info.static_block, 0u);
  ASSERT_EQ(info.fields.size(), 3u);
  // A field's offset counts from the start of the object: 0x0C begins the last four bytes of the
  // 0x10-byte instance.
  EXPECT_EQ(info.fields[1].name, "scale");
  EXPECT_EQ(info.fields[1].offset, 0x0Cu);
  EXPECT_TRUE(info.fields[2].is_static);

  EXPECT_TRUE(managed::ClassInfoOf(poke).is_interface());
  EXPECT_TRUE(managed::DerivesFrom(child, counter));
  EXPECT_TRUE(managed::Implements(child, poke));
  EXPECT_EQ(managed::InterfaceMethodOf(counter, poke, "Poke"), addr::kCounterPoke);
  EXPECT_EQ(managed::MessageMethodOf(counter, "Update"), addr::kCounterUpdate);
  // The child gives Counter's function for this message, so the lookup goes on to the base class
  // when a class has none of its own.
  EXPECT_EQ(managed::MessageMethodOf(child, "Update"), addr::kCounterUpdate);
  // Own slots in the order given, a required offset honoured, an override by offset.
  struct Slot {
    const char* name;
    managed::ClassHandle cls;
    uint32_t offset;
    uint32_t target;
  } slots[] = {
      {"Counter.Bump", counter, managed::kFirstOwnSlotOffset, addr::kCounterBump},
      {"Counter.Reset", counter, managed::kFirstOwnSlotOffset + 4, addr::kCounterReset},
      {"CounterChild.Bump", child, managed::kFirstOwnSlotOffset, addr::kCounterChildBump},
      {"CounterChild.Reset", child, managed::kFirstOwnSlotOffset + 4, addr::kCounterReset},
  };
  // Offsets are in bytes and a slot takes four, so Reset lies at the first own offset plus 4. The
  // child replaces Bump at the same offset and keeps the Reset it inherits.
  for (const auto& s : slots) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(managed::VirtualSlot(s.cls, s.offset), s.target);
  }
  EXPECT_EQ(managed::SlotOffsetOf(counter, "Bump"), managed::kFirstOwnSlotOffset);

  auto module = scripting::FindModule("scripting_test");
  ASSERT_TRUE(module);
  // Registration order: the interface and the base before the class that waited for it.
  EXPECT_EQ(module->classes, (std::vector<std::string>{"Zandrel.Tests.IPoke", "Zandrel.Tests.Counter",
                                                       "Zandrel.Tests.CounterChild"}));
}

TEST_F(ScriptingModules, TheStaticConstructorRunsOnceOnFirstUse) {
  ASSERT_TRUE(LoadTestModule());
  const managed::ClassHandle counter = managed::FindClass("Zandrel.Tests.Counter");
  // Asking for the static block does not run the static constructor: the block exists, its word is
  // still 0 and the class counts as uninitialized.
  const uint32_t statics = managed::StaticFields(counter);
  ASSERT_NE(statics, 0u);
  EXPECT_EQ(script().Read<int32_t>(statics), 0);
  EXPECT_FALSE(managed::IsClassInitialized(counter));
  // The second call must find the class initialized and do nothing, which leaves the word at 1.
  managed::EnsureClassInitialized(script().ctx(), counter);
  managed::EnsureClassInitialized(script().ctx(), counter);
  EXPECT_TRUE(managed::IsClassInitialized(counter));
  EXPECT_EQ(script().Read<int32_t>(statics), 1);
}

// --- Test doubles ---

TEST_F(ScriptingModules, ATestDoubleReplacesEverySlotOfASymbolUntilReset) {
  ASSERT_TRUE(LoadTestModule());
  // The double multiplies where the real function adds, so the result tells which one ran: 6 * 7 =
  // 42 against 6 + 7 = 13.
  const uint32_t product =
      script().AddTypedDouble<int32_t(int32_t, int32_t)>([](int32_t a, int32_t b) { return a * b; });
  ASSERT_NE(product, 0u);
  EXPECT_GE(product, scripting::kTestDoubleCodeBase);

  // Rebinding returns the word the slot held before, or nothing when it refuses, so the optional
  // is tested before it is read.
  auto previous = scripting::BindSlotForTest("scripting_test", "Zandrel.Tests.Math::Add", product);
  ASSERT_TRUE(previous);
  EXPECT_EQ(*previous, addr::kAdd);
  EXPECT_EQ(StateOf("scripting_test", 0), SlotState::kTestDouble);
  EXPECT_EQ(script().Call<int32_t>(addr::kAddViaStub, 6, 7), 42);
  // The stub that shares the slot reaches the double as well.
  EXPECT_EQ(script().CallFrom<int32_t>(addr::kTestCodeBase, addr::kStubAddShared, 6, 7), 42);

  // A later module load leaves the double in place.
  ASSERT_TRUE(LoadLateModule());
  EXPECT_EQ(SlotWord("scripting_test", 0), product);

  // A reset brings back both the word and the state, and the same call as before gives the sum
  // again.
  EXPECT_TRUE(scripting::ResetSlotForTest("scripting_test", "Zandrel.Tests.Math::Add"));
  EXPECT_EQ(StateOf("scripting_test", 0), SlotState::kBound);
  EXPECT_EQ(script().Call<int32_t>(addr::kAddViaStub, 6, 7), 13);
}

TEST_F(ScriptingModules, ATestDoubleBindsBySlotNumber) {
  ASSERT_TRUE(LoadTestModule());
  uint32_t seen = 0;
  // The double writes to a local by reference, so that local has to outlive every call made
  // through the slot.
  const uint32_t twin = script().AddTypedDouble<int32_t(int32_t)>([&seen](int32_t x) {
    seen = static_cast<uint32_t>(x);
    return -x;
  });
  script().BindSlot("scripting_test", 13, twin);
  EXPECT_EQ(script().Call<int32_t>(addr::kTwinViaStub, 9), -9);
  EXPECT_EQ(seen, 9u);
  EXPECT_EQ(script().Read<uint32_t>(addr::kTwinPatchCalls), 0u);  // the patch was not reached

  // A slot no stub names, inside the table: bound, then given back its word.
  const uint32_t spare = scripting::SlotAddress("scripting_test", 200);
  // No symbol belongs to this slot, so a recognizable word is written by hand; the returned old
  // word and the reset can then be checked against it.
  script().Write<uint32_t>(spare, 0x12345678);
  auto old = scripting::BindSlotForTest("scripting_test", 200u, twin);
  ASSERT_TRUE(old);
  EXPECT_EQ(*old, 0x12345678u);
  EXPECT_EQ(script().Read<uint32_t>(spare), twin);
  EXPECT_TRUE(scripting::ResetSlotForTest("scripting_test", 200u));
  EXPECT_EQ(script().Read<uint32_t>(spare), 0x12345678u);
}

TEST_F(ScriptingModules, RefusesRebindingWhatDoesNotExist) {
  ASSERT_TRUE(LoadTestModule());
  // An unknown module and a symbol that no slot of the module names are refused. At four bytes a
  // slot, slot 0x10000 would lie 0x40000 bytes past the table's start.
  EXPECT_FALSE(scripting::BindSlotForTest("no_such_module", "Zandrel.Tests.Math::Add", 1));
  EXPECT_FALSE(scripting::BindSlotForTest("scripting_test", "Zandrel.Tests.Math::Nothing", 1));
  // A slot whose word would lie beyond the module's image.
  EXPECT_FALSE(scripting::BindSlotForTest("scripting_test", 0x10000u, 1));
  EXPECT_FALSE(scripting::ResetSlotForTest("scripting_test", 0u));  // never rebound
}

// A named double enters the name index: a slot that waits for the name is bound at once, and a
// module that loads later binds to it when it loads.
class NamedTestDouble : public ScriptingModules, public testing::WithParamInterface<bool> {};

TEST_P(NamedTestDouble, BindsTheSlotsThatWaitForItsName) {
  const bool double_first = GetParam();
  auto hook = [](int32_t x) { return x + 100; };
  // With the double first, the load finds the name in the index. Otherwise adding the double has
  // to bind the waiting slot by itself, as no further load or bind call follows.
  if (double_first) {
    ASSERT_NE(script().AddTypedDouble<int32_t(int32_t)>(hook, "Zandrel.Tests.Double::Hook"), 0u);
    ASSERT_TRUE(LoadTestModule());
  } else {
    ASSERT_TRUE(LoadTestModule());
    EXPECT_EQ(StateOf("scripting_test", 14), SlotState::kWaiting);
    ASSERT_NE(script().AddTypedDouble<int32_t(int32_t)>(hook, "Zandrel.Tests.Double::Hook"), 0u);
  }
  // The state is kBound and not kTestDouble: the slot was resolved by its own symbol, and no word
  // was put over it by hand.
  EXPECT_EQ(StateOf("scripting_test", 14), SlotState::kBound);
  EXPECT_EQ(SlotWord("scripting_test", 14), scripting::FindFunction("Zandrel.Tests.Double::Hook"));
  EXPECT_EQ(script().Call<int32_t>(addr::kHookViaStub, 5), 105);
}

// Bool() runs the test with false and with true. The names returned below replace the index in the
// test's name, so a failure shows which order broke.
INSTANTIATE_TEST_SUITE_P(BothOrders, NamedTestDouble, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "DoubleFirst" : "ModuleFirst";
                         });

}  // namespace
}  // namespace scripting_tests
