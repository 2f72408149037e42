// The two test modules of the scripting runtime's tests and a fixture that loads them.
#pragma once

#include <cstdint>

#include "player/scripting/scripting_runtime.h"
#include "support/script_fixture.h"

namespace scripting_tests {

inline const testing_support::ExtraModule kTestModule{
    "scripting_test.dll.xex", "Tests/scripting_test.dll.xex", "ZandrelRecomp_ScriptingTest_dll"};
inline const testing_support::ExtraModule kLateModule{
    "scripting_late.dll.xex", "Tests/scripting_late.dll.xex", "ZandrelRecomp_ScriptingLate_dll"};

// Guest addresses of the test modules.
namespace addr {
constexpr uint32_t kAdd = 0x89810100;
constexpr uint32_t kScale = 0x89810110;
constexpr uint32_t kAddViaStub = 0x89810120;
constexpr uint32_t kTwiceViaStub = 0x89810140;
constexpr uint32_t kHookViaStub = 0x89810150;
constexpr uint32_t kGreeting = 0x89810160;
constexpr uint32_t kRate = 0x89810170;
constexpr uint32_t kSumArray = 0x89810180;
// Eight bytes before kTwinPatched. A call here runs the method alone, so 5 gives 3 * 5 = 15 and
// the patch's call counter stays as it was.
constexpr uint32_t kTwinEntry = 0x898101F8;
constexpr uint32_t kTwinPatched = 0x89810200;
constexpr uint32_t kTwinViaStub = 0x89810210;
constexpr uint32_t kCounterCctor = 0x89810300;
constexpr uint32_t kCounterBump = 0x89810310;
constexpr uint32_t kCounterPoke = 0x89810320;
constexpr uint32_t kCounterUpdate = 0x89810330;
constexpr uint32_t kCounterReset = 0x89810340;
constexpr uint32_t kCounterChildBump = 0x89810360;
constexpr uint32_t kBumpVirtual = 0x89810370;
constexpr uint32_t kPokeThroughInterface = 0x89810380;
// Code of the first module: LateDerived is declared there, while its base class LateBase belongs
// to the second.
constexpr uint32_t kLateDerivedDescribe = 0x89810350;
constexpr uint32_t kNestedCaller = 0x89810400;
constexpr uint32_t kThrowingRun = 0x89810500;
constexpr uint32_t kThrowingCaller = 0x89810510;
constexpr uint32_t kStubAdd = 0x89810800;
constexpr uint32_t kStubAddShared = 0x89810814;  // a second stub of the same slot
constexpr uint32_t kTestCodeBase = 0x89810000;
constexpr uint32_t kTestTable = 0x89801000;
// These three words are the ones the patches in scripting_test.cpp count in. They must match the
// addresses in scripting_test.h, or the tests would read other memory.
constexpr uint32_t kTwinPatchCalls = 0x89802000;
constexpr uint32_t kThrowingPatchEntries = 0x89802004;
constexpr uint32_t kThrowingPatchExits = 0x89802008;

constexpr uint32_t kLateTwice = 0x89850100;
constexpr uint32_t kLateBaseDescribe = 0x89850110;
constexpr uint32_t kLateTable = 0x89841000;
}  // namespace addr

// Must equal the constant of the same name in scripting_test.h, which the patch adds: 5 through
// the patched address gives 15 + 1000 = 1015.
constexpr int32_t kTwinPatchBonus = 1000;

// Loads no module by itself; a derived fixture calls the loaders, as ScriptCalls does after the
// base SetUp.
class ScriptingModules : public testing_support::ScriptFixture {
 protected:
  rex::system::XModule* LoadTestModule() { return script().LoadModule(kTestModule); }
  rex::system::XModule* LoadLateModule() { return script().LoadModule(kLateModule); }

  // The word in a slot of a module's table, as guest code reads it.
  uint32_t SlotWord(const char* module, uint32_t slot) {
    uint32_t address = scripting::SlotAddress(module, slot);
    EXPECT_NE(address, 0u) << module;
    // A failed EXPECT does not stop the test, so an unknown slot returns 0 here instead of reading
    // guest address 0.
    return address ? script().Read<uint32_t>(address) : 0;
  }
  scripting::SlotState StateOf(const char* module, uint32_t slot) {
    auto info = scripting::FindModule(module);
    EXPECT_TRUE(info) << module;
    if (info) {
      // Matches the number stored in each record, not its position in the list.
      for (const auto& s : info->slots) {
        if (s.slot == slot) return s.state;
      }
    }
    // An unknown module gets here too and so records two failures; kInvalid is then just a value
    // to return.
    ADD_FAILURE() << "no slot " << slot << " in " << module;
    return scripting::SlotState::kInvalid;
  }
};

}  // namespace scripting_tests
