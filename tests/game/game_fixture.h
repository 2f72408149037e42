// The game script library in a booted runtime: its guest addresses, its table slots, and the
// classes of other parts of the game and of the engine that its constructors need (where no
// module brings them yet, the fixture registers a minimal class of that name and binds the slot).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "central_manager.h"
#include "engine_stubs.h"
#include "row_layout_set.h"
#include "tracker_helper.h"
#include "two_state_trigger.h"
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
    ProvideClass(kClassGameObject, "UnityEngine.GameObject", managed::ClassKind::kClass, 0x10);
    ProvideClass(kClassColour, "UnityEngine.Color", managed::ClassKind::kValueType, 16);
    ProvideClass(kClassTwoStateTrigger, "TwoStateTrigger", managed::ClassKind::kClass, 0x24);
    ProvideClass(kClassTrackerHelper, "TrackerHelper", managed::ClassKind::kClass, 0x30);
    ProvideClass(kClassRowLayoutSet, "RowLayoutSet", managed::ClassKind::kClass, 0x18);
  }

  // The word a slot of the library's global offset table holds.
  uint32_t Slot(uint32_t slot) {
    const uint32_t address = scripting::SlotAddress(kModule, slot);
    EXPECT_NE(address, 0u) << "no table for " << kModule;
    return address ? script().Read<uint32_t>(address) : 0;
  }
  float SlotFloatValue(uint32_t slot) { return std::bit_cast<float>(Slot(slot)); }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }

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

 private:
  // Makes sure the class a slot names exists and the slot holds it.
  void ProvideClass(uint32_t slot, const char* name, managed::ClassKind kind, uint32_t size) {
    managed::ClassHandle handle = managed::FindClass(name);
    if (!handle) {
      managed::ClassDesc desc;
      desc.name = name;
      desc.kind = kind;
      if (kind == managed::ClassKind::kValueType) {
        desc.value_size = size;
      } else {
        desc.instance_size = size;
      }
      handle = managed::RegisterClass(desc);
    }
    if (Slot(slot) != handle) script().BindSlot(kModule, slot, handle);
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
