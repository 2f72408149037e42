// The game script library in a booted runtime: its table slots, the central manager, and
// stand-ins of test-only names for the classes of the game that are not built yet.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/scripting/scripting_runtime.h"
#include "support/script_fixture.h"

namespace game_test {

inline constexpr const char* kModule = "Assembly-CSharp";

class GameFixture : public testing_support::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    if (HasFatalFailure()) return;
  }

  // The word a slot of the library's global offset table holds.
  uint32_t Slot(uint32_t slot) {
    const uint32_t address = scripting::SlotAddress(kModule, slot);
    EXPECT_NE(address, 0u) << "no table for " << kModule;
    return address ? script().Read<uint32_t>(address) : 0;
  }
  float SlotFloatValue(uint32_t slot) { return std::bit_cast<float>(Slot(slot)); }
  // Gives a float constant of the library another value for this test.
  void SetFloatSlot(uint32_t slot, float value) {
    script().BindSlot(kModule, slot, std::bit_cast<uint32_t>(value));
  }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }

  // A stand-in for a class of the game that is not built yet: a class of the test's own,
  // "Tests.<name>" (so that it never stands for the real class once that is registered), derived
  // from `base`, bound to the library's class slot. A look-up by the bare class name (the engine's
  // GetComponent(string)) finds it.
  ClassHandle StandInClass(uint32_t slot, const std::string& name, uint32_t size,
                           const char* base = "UnityEngine.MonoBehaviour") {
    managed::ClassDesc desc;
    desc.name = "Tests." + name;
    desc.base_name = base;
    desc.instance_size = size;
    const ClassHandle handle = managed::RegisterClass(desc);
    script().BindSlot(kModule, slot, handle);
    return handle;
  }

  gref<CentralManager> Manager() {
    return script().Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  }
  gref<CentralManagerStatics> ManagerStatics() {
    return gref<CentralManagerStatics>(managed::StaticFields(Slot(kClassCentralManager)));
  }

  // Runs a call and returns the kind of the managed exception it raised (kException when none).
  template <typename F>
  static managed::ExceptionKind RaisedKind(F&& call) {
    try {
      call();
    } catch (const managed::ManagedException& e) {
      return e.kind();
    }
    ADD_FAILURE() << "no managed exception was raised";
    return managed::ExceptionKind::kException;
  }
};

// 64-bit FNV-1a of host bytes, the reference the save diagnostic is checked against.
inline uint64_t ReferenceFnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace game_test
