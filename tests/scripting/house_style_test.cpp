// The house style's worked example (tests/scripting/modules/house_style): what its function list
// makes (addresses, slots, stubs), typed stub calls and doubles bound by a stub, the statics
// accessor, and the record of stub calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/scripting/scripting_runtime.h"
#include "player/scripting/stub_calls.h"
#include "room.h"
#include "support/script_fixture.h"

namespace scripting_tests {
namespace {

const testing_support::ExtraModule kHouseStyleModule{
    "house_style.dll.xex", "Tests/house_style.dll.xex", "ZandrelRecomp_HouseStyle_dll"};

class HouseStyle : public testing_support::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(script().LoadModule(kHouseStyleModule));
  }

  uint32_t Slot(uint32_t slot) { return script().Read<uint32_t>(kHouseStyle.table + 4 * slot); }
  gref<Heater> NewHeater(float temperature) {
    const auto heater = script().New<Heater>("Zandrel.Tests.Heater");
    script().Call(fn::Heater_ctor, heater);
    heater->temperature = temperature;
    return heater;
  }
  gref<Room> NewRoom(gref<Heater> heater) {
    const auto room = script().New<Room>("Zandrel.Tests.Room");
    room->heater = heater;
    return room;
  }
};

// The list's lines, as the runtime bound them: a fragment's slots follow its block in the order
// of its lines, and a stub lies at the stub address of its slot.
TEST_F(HouseStyle, TheListGivesEachLineItsSlotAndEachStubItsAddress) {
  EXPECT_EQ(fn::Heater_Warm.address, 0x89890180u);
  EXPECT_EQ(stub::Heater_Warm.slot, 0x10u);
  EXPECT_EQ(stub::Heater_Warm.address, 0x898A0100u);
  EXPECT_STREQ(stub::Heater_Warm.symbol, "Zandrel.Tests.Heater::Warm");
  EXPECT_EQ(kClassHeater, 0x11u);
  EXPECT_EQ(kHeaterLimit, 0x12u);
  EXPECT_EQ(kHeaterNames, 0x13u);
  EXPECT_EQ(kClassRoom, 0x20u);
  EXPECT_EQ(stub::Mathf_Clamp.slot, 0x40u);
  EXPECT_EQ(stub::Debug_Log.slot, 0x41u);

  const auto info = scripting::FindModule("house_style");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->table, kHouseStyle.table);
  struct Case {
    uint32_t slot;
    uint32_t stub;
    const char* symbol;
  } cases[] = {
      {0x10, 0x898A0100, "Zandrel.Tests.Heater::Warm"},
      {0x11, 0, "class:Zandrel.Tests.Heater"},
      {0x14, 0, "str:warm"},
      {0x40, 0x898A0400, "UnityEngine.Mathf::Clamp(int,int,int)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const scripting::SlotInfo* found = nullptr;
    for (const auto& s : info->slots) {
      if (s.slot == c.slot) found = &s;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->stub, c.stub);
    EXPECT_EQ(found->symbol, c.symbol);
    EXPECT_EQ(found->state, scripting::SlotState::kBound);
  }
  EXPECT_EQ(Slot(stub::Heater_Warm.slot), fn::Heater_Warm.address);
  EXPECT_EQ(Slot(kClassHeater), managed::FindClass("Zandrel.Tests.Heater"));
  EXPECT_EQ(script().ReadString(Slot(kHeaterNames + 1)), "warm");
}

TEST_F(HouseStyle, AStubCallCarriesTheTargetsSignature) {
  const gref<Room> room = NewRoom(NewHeater(38.0f));
  // The float goes in f1, the room in r3; Warm clamps at the limit of 40.
  EXPECT_EQ(script().Call<float>(fn::Room_Visit, room, 1.5f), 39.5f);
  EXPECT_EQ(script().Call<float>(fn::Room_Visit, room, 1.5f), 40.0f);
  EXPECT_EQ(room->visits.get(), 2);
  EXPECT_EQ(room->heater->warmings.get(), 2);
}

TEST_F(HouseStyle, ADoubleBindsByTheStubAndItsSignature) {
  std::vector<int32_t> seen;
  script().BindStub(stub::Mathf_Clamp, [&](int32_t value, int32_t min, int32_t max) {
    seen = {value, min, max};
    return 7;
  });
  const gref<Room> room = NewRoom(NewHeater(0.0f));
  script().Call<float>(fn::Room_Visit, room, 1.0f);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 3}));
  EXPECT_EQ(room->heater->warmings.get(), 7);
}

TEST_F(HouseStyle, StaticsRunTheClassInitialisationAndKeepTheirFields) {
  NewHeater(0.0f);
  NewHeater(0.0f);
  const ClassHandle heater = managed::FindClass("Zandrel.Tests.Heater");
  EXPECT_TRUE(managed::IsClassInitialized(heater));
  EXPECT_EQ(gref<HeaterStatics>(managed::StaticFields(heater))->made.get(), 2);
}

TEST_F(HouseStyle, TheRecordHoldsEveryStubCallInCallOrder) {
  const gref<Heater> heater = NewHeater(10.0f);
  const gref<Room> room = NewRoom(heater);
  scripting::StartStubCallRecord();
  EXPECT_EQ(script().Call<float>(fn::Room_Visit, room, 2.5f), 12.5f);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();

  ASSERT_EQ(calls.size(), 2u);
  // Room::Visit calls Heater::Warm through the library's stub; Warm calls the engine's clamp
  // before it returns, so the clamp comes second.
  const scripting::StubCall& warm = calls[0];
  EXPECT_EQ(warm.module, "house_style.dll.xex");
  EXPECT_EQ(warm.slot, stub::Heater_Warm.slot);
  EXPECT_EQ(warm.symbol, "Zandrel.Tests.Heater::Warm");
  // The return address lies inside Room::Visit, a word after its start.
  EXPECT_GT(warm.return_address, fn::Room_Visit.address);
  EXPECT_LT(warm.return_address, fn::Room_Visit.address + 0x80);
  EXPECT_EQ(warm.return_address % 4, 0u);
  ASSERT_EQ(warm.arguments.size(), 2u);
  EXPECT_FALSE(warm.arguments[0].is_float);
  EXPECT_EQ(warm.arguments[0].word(), heater.address);
  EXPECT_TRUE(warm.arguments[1].is_float);
  EXPECT_EQ(warm.arguments[1].number, 2.5);
  EXPECT_TRUE(warm.returned);
  ASSERT_TRUE(warm.has_result);
  EXPECT_TRUE(warm.result.is_float);
  EXPECT_EQ(warm.result.number, 12.5);

  const scripting::StubCall& clamp = calls[1];
  EXPECT_EQ(clamp.symbol, "UnityEngine.Mathf::Clamp(int,int,int)");
  EXPECT_GT(clamp.return_address, fn::Heater_Warm.address);
  EXPECT_LT(clamp.return_address, fn::Heater_Warm.address + 0x80);
  ASSERT_EQ(clamp.arguments.size(), 3u);
  EXPECT_EQ(clamp.arguments[0].word(), 1u);
  EXPECT_EQ(clamp.arguments[1].word(), 0u);
  EXPECT_EQ(clamp.arguments[2].word(), 3u);
  ASSERT_TRUE(clamp.has_result);
  EXPECT_EQ(clamp.result.word(), 1u);
}

TEST_F(HouseStyle, AVoidTargetHasNoResultAndAReferenceTravelsAsItsAddress) {
  const gref<Heater> heater = NewHeater(0.0f);
  heater->warmings = 2;
  const gref<Room> room = NewRoom(heater);
  scripting::StartStubCallRecord();
  const uint32_t text = script().Call<uint32_t>(fn::Room_Describe, room);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  EXPECT_EQ(script().ReadString(text), "warm");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].symbol, "UnityEngine.Debug::Log");
  ASSERT_EQ(calls[0].arguments.size(), 1u);
  EXPECT_EQ(calls[0].arguments[0].word(), text);
  EXPECT_TRUE(calls[0].returned);
  EXPECT_FALSE(calls[0].has_result);
}

TEST_F(HouseStyle, ACallThatRaisesStaysInTheRecordWithoutAReturn) {
  script().BindStub(stub::Mathf_Clamp, [](int32_t, int32_t, int32_t) -> int32_t {
    managed::Throw(managed::ExceptionKind::kOverflow);
  });
  const gref<Room> room = NewRoom(NewHeater(0.0f));
  scripting::StartStubCallRecord();
  EXPECT_THROW(script().Call<float>(fn::Room_Visit, room, 1.0f), managed::ManagedException);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].symbol, "Zandrel.Tests.Heater::Warm");
  EXPECT_FALSE(calls[0].returned);
  EXPECT_FALSE(calls[1].returned);
}

// A method reached with a null object, and a null reference read from a field and used by the
// method it is passed to, raise the null-reference exception where they are used: what was
// changed before stays, and the frames give back r1 and r30 on the way out.
TEST_F(HouseStyle, ANullObjectRaisesTheNullReferenceExceptionWhereItIsUsed) {
  struct Case {
    const char* name;
    bool room;
    int32_t visits;  // of the room afterwards
  };
  const Case cases[] = {
      {"a null self", false, 0},
      {"a null heater read from the room's field", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gref<Room> room = c.room ? NewRoom(gref<Heater>()) : gref<Room>();
    const uint64_t r1 = script().ctx().r1.u64;
    const uint64_t r30 = script().ctx().r30.u64;
    try {
      script().Call<float>(fn::Room_Visit, room, 1.0f);
      ADD_FAILURE() << "no exception";
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), managed::ExceptionKind::kNullReference);
      EXPECT_EQ(e.class_name(), "System.NullReferenceException");
    }
    EXPECT_EQ(script().ctx().r1.u64, r1);
    EXPECT_EQ(script().ctx().r30.u64, r30);
    if (room) {
      EXPECT_EQ(room->visits.get(), c.visits);
    }
  }
}

TEST_F(HouseStyle, NothingIsRecordedWhileTheRecordIsOff) {
  const gref<Room> room = NewRoom(NewHeater(0.0f));
  scripting::StartStubCallRecord();
  EXPECT_TRUE(scripting::StopStubCallRecord().empty());
  script().Call<float>(fn::Room_Visit, room, 1.0f);
  EXPECT_TRUE(scripting::StubCallRecord().empty());
  EXPECT_FALSE(scripting::g_stub_call_record_on.load());
}

}  // namespace
}  // namespace scripting_tests
