// SaveStorage: its save and load chains against a console storage double that records every
// operation and holds the completion handlers until the test answers them with a status, its
// constructor, and the two state operations.
#include <deque>
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "save/save_data.h"
#include "save/save_storage.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

class SaveStorageTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    if (HasFatalFailure()) return;
    auto& s = script();
    s.BindStub(stub::ConsoleStorage_get_IsAvailable, [this] {
      events_.push_back("available");
      return available_;
    });
    s.BindStub(stub::ConsoleStorage_Open,
               [this](int32_t c, uint32_t open, uint32_t unit, uint32_t extra) {
                 events_.push_back("open " + std::to_string(c) + " " + Text(open) + " " +
                                   Text(unit) + " " + Text(extra));
                 last_op_ = script().Alloc(16);
                 return last_op_;
               });
    s.BindStub(stub::ConsoleStorageOpenOperation_Start, [this](uint32_t op, uint32_t handler) {
      EXPECT_EQ(op, last_op_);
      events_.push_back("start");
      handlers_.push_back(handler);
    });
    s.BindStub(stub::ConsoleStorage_Create,
               [this](int32_t c, uint32_t open, uint32_t extra, uint32_t unit, uint32_t handler) {
                 events_.push_back("create " + std::to_string(c) + " " + Text(open) + " " +
                                   Text(extra) + " " + Text(unit));
                 handlers_.push_back(handler);
               });
    s.BindStub(stub::ConsoleStorage_Write, [this](uint32_t unit, uint32_t data, uint32_t handler) {
      events_.push_back("write " + Text(unit));
      written_.push_back(data);
      handlers_.push_back(handler);
    });
    s.BindStub(stub::ConsoleStorage_Read, [this](uint32_t unit, uint32_t handler) {
      events_.push_back("read " + Text(unit));
      if (read_starts_) handlers_.push_back(handler);
      return read_starts_;
    });
    s.BindStub(stub::ConsoleStorage_Close,
               [this](uint32_t unit) { events_.push_back("close " + Text(unit)); });

    behaviour_ = script().New<SaveStorage>("SaveStorage");
    ASSERT_TRUE(behaviour_);
    script().Call(fn::SaveStorage_ctor, behaviour_);
    Manager()->controllerOfSlot.get()->set(0, 2);  // player one plays on controller 2
    unit_ = SlotText(kSsUnitName);
    open_ = "open 2 " + SlotText(kSsOpenName) + " " + unit_ + " " + SlotText(kSsExtraName);
    create_ = "create 2 " + SlotText(kSsOpenName) + " " + SlotText(kSsExtraName) + " " + unit_;
  }

  std::string Text(uint32_t s) { return s ? script().ReadString(s) : "<null>"; }

  void Save(uint32_t data) {
    script().Call(fn::SaveStorage_Save, behaviour_, managed::Array<uint8_t>(data));
  }
  void Load() { script().Call(fn::SaveStorage_Load, behaviour_); }

  // Answers the oldest waiting operation: calls its handler as the platform does, with the
  // handler's own target. Checks that the handler is a completion handler of this behaviour.
  void Answer(int32_t status, uint32_t data = 0) {
    ASSERT_FALSE(handlers_.empty()) << "no operation waits for an answer";
    const managed::DelegateRef handler(handlers_.front());
    handlers_.pop_front();
    EXPECT_EQ(managed::ClassOf(handler.address), Slot(kClassStorageCompletionHandler));
    EXPECT_EQ(handler->target.get().address, behaviour_.address);
    EXPECT_EQ(handler->invocationList.get().address, 0u);
    script().Call(handler->method.get(), handler->target.get(), status, 0, data);
  }

  // A settings record as SaveData writes it, from the given fields.
  std::vector<uint8_t> Record(uint8_t counter_b, uint8_t counter_a) {
    std::vector<uint8_t> r(21, 0);
    r[0] = 0xFF;
    r[1] = 0xF9;
    r[12] = counter_a;
    r[19] = counter_b;
    return r;
  }

  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(events_);
    return e;
  }

  gref<SaveStorage> behaviour_;
  bool available_ = true;
  bool read_starts_ = true;
  uint32_t last_op_ = 0;
  std::vector<std::string> events_;
  std::deque<uint32_t> handlers_;
  std::vector<uint32_t> written_;
  std::string unit_, open_, create_;
};

TEST_F(SaveStorageTest, ConstructorDefaults) {
  const SaveStorage& s = *behaviour_;
  ASSERT_TRUE(s.recordBuffer.get());
  EXPECT_EQ(s.recordBuffer.get()->length(), 21u);
  for (uint32_t i = 0; i < 21; ++i) EXPECT_EQ(s.recordBuffer.get()->at(i), 0);
  EXPECT_EQ(s.emptyText.get().address, managed::EmptyString().address);
  EXPECT_EQ(s.pendingData.get().address, 0u);
  EXPECT_EQ(s.recordSize.get(), 21);
  EXPECT_EQ(s.unused20.get(), 0);
  EXPECT_EQ(s.state.get(), 11);
  EXPECT_FALSE(s.flagA);
  EXPECT_FALSE(s.flagB);
}

// Every open result on the save chain: 0, 1 and 5 write the pending data, anything else
// creates the unit.
TEST_F(SaveStorageTest, SaveChainByOpenResult) {
  struct Case {
    int32_t open_status;
    bool writes;
  };
  const Case cases[] = {{0, true}, {1, true}, {5, true}, {2, false}, {3, false}, {4, false},
                        {6, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open_status);
    const uint32_t data = script().NewArray<uint8_t>(Record(1, 2)).address;
    Save(data);
    EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start"}));
    EXPECT_EQ(behaviour_->pendingData.get().address, data);
    Answer(c.open_status);
    if (c.writes) {
      EXPECT_EQ(Take(), (std::vector<std::string>{"write " + unit_}));
      ASSERT_FALSE(written_.empty());
      EXPECT_EQ(written_.back(), data);
      Answer(0);
      EXPECT_EQ(Take(), (std::vector<std::string>{"close " + unit_}));
    } else {
      EXPECT_EQ(Take(), (std::vector<std::string>{create_}));
      handlers_.clear();
    }
    EXPECT_TRUE(handlers_.empty());
    EXPECT_EQ(behaviour_->pendingData.get().address, data);  // kept after the save
  }
  EXPECT_TRUE(messages_.empty());
}

// The write's status is not examined: every one closes the unit.
TEST_F(SaveStorageTest, AnyWriteResultCloses) {
  for (int32_t status : {0, 1, 2, 3, 5, -7}) {
    SCOPED_TRACE(status);
    Save(script().NewArray<uint8_t>(Record(0, 0)).address);
    Answer(0);
    Take();
    Answer(status);
    EXPECT_EQ(Take(), (std::vector<std::string>{"close " + unit_}));
  }
}

// A missing unit is created; a successful create opens it again and saves, a failed one ends
// the chain with one line and without a close.
TEST_F(SaveStorageTest, SaveChainThroughCreate) {
  const uint32_t data = script().NewArray<uint8_t>(Record(7, 8)).address;
  Save(data);
  Answer(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start", create_}));
  Answer(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start"}));
  Answer(0);
  Answer(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"write " + unit_, "close " + unit_}));
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], data);
  EXPECT_TRUE(messages_.empty());

  for (int32_t status : {1, 2, 5, -1}) {
    SCOPED_TRACE(status);
    messages_.clear();
    Save(data);
    Answer(2);
    Take();
    Answer(status);
    EXPECT_TRUE(Take().empty());  // no new attempt, no close
    EXPECT_TRUE(handlers_.empty());
    EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(kSsSaveCreateFailedText)}));
    EXPECT_EQ(behaviour_->pendingData.get().address, data);
  }
}

TEST_F(SaveStorageTest, SaveWithoutStorageOrDataStartsNothing) {
  const uint32_t earlier = script().NewArray<uint8_t>(Record(0, 0)).address;
  behaviour_->pendingData = managed::Array<uint8_t>(earlier);

  Save(0);  // null data
  EXPECT_EQ(Take(), (std::vector<std::string>{"available"}));
  EXPECT_EQ(behaviour_->pendingData.get().address, earlier);

  available_ = false;
  Save(script().NewArray<uint8_t>(Record(1, 1)).address);
  Load();
  EXPECT_EQ(Take(), (std::vector<std::string>{"available", "available"}));
  EXPECT_EQ(behaviour_->pendingData.get().address, earlier);
  EXPECT_TRUE(handlers_.empty());
  EXPECT_TRUE(messages_.empty());
}

// Two saves before the first write: both writes carry the later data.
TEST_F(SaveStorageTest, TwoSavesBothWriteTheLaterData) {
  const uint32_t first = script().NewArray<uint8_t>(Record(1, 1)).address;
  const uint32_t second = script().NewArray<uint8_t>(Record(2, 2)).address;
  Save(first);
  Save(second);
  Answer(0);
  Answer(1);
  ASSERT_EQ(written_.size(), 2u);
  EXPECT_EQ(written_[0], second);
  EXPECT_EQ(written_[1], second);
}

// Every open result on the load chain: 5 closes without a read, 0 and 1 read, anything else
// creates the unit.
TEST_F(SaveStorageTest, LoadChainByOpenResult) {
  struct Case {
    int32_t open_status;
    std::vector<std::string> then;  // with "read", "close", "create" standing for the events
  };
  const Case cases[] = {{5, {"close"}},  {0, {"read"}},   {1, {"read"}},
                        {2, {"create"}}, {3, {"create"}}, {-4, {"create"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open_status);
    Load();
    EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start"}));
    Answer(c.open_status);
    std::vector<std::string> expected;
    for (const std::string& e : c.then) {
      expected.push_back(e == "create" ? create_ : e + " " + unit_);
    }
    EXPECT_EQ(Take(), expected);
    handlers_.clear();
  }
}

// A read that does not start closes the unit at once.
TEST_F(SaveStorageTest, RefusedReadCloses) {
  read_starts_ = false;
  Load();
  Answer(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start", "read " + unit_,
                                              "close " + unit_}));
  EXPECT_TRUE(handlers_.empty());
}

// A completed read hands the record to SaveData.Read; a failed one leaves the settings as they
// are. Both close the unit.
TEST_F(SaveStorageTest, ReadResult) {
  struct Case {
    int32_t read_status;
    bool applied;
  };
  const Case cases[] = {{0, true}, {1, false}, {2, false}, {5, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read_status);
    Manager()->settings.counterB = 99;
    Manager()->settings.counterA = 98;
    Load();
    Answer(0);
    Take();
    Answer(c.read_status, script().NewArray<uint8_t>(Record(17, 18)).address);
    EXPECT_EQ(Take(), (std::vector<std::string>{"close " + unit_}));
    EXPECT_EQ(Manager()->settings.counterB, c.applied ? 17 : 99);
    EXPECT_EQ(Manager()->settings.counterA.get(), c.applied ? 18 : 98);
  }
}

// The record's length is the array's: a short one is refused by SaveData.Read.
TEST_F(SaveStorageTest, ReadOfAShortRecordIsRefusedBySaveData) {
  Manager()->settings.counterB = 99;
  Load();
  Answer(0);
  std::vector<uint8_t> shorter = Record(17, 18);
  shorter.pop_back();
  Answer(0, script().NewArray<uint8_t>(shorter).address);
  EXPECT_EQ(Manager()->settings.counterB, 99);
  EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(kSdWrongLengthText)}));
}

TEST_F(SaveStorageTest, LoadChainThroughCreate) {
  Load();
  Answer(2);
  Take();
  Answer(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"available", open_, "start"}));
  handlers_.clear();

  for (int32_t status : {1, 3, 5}) {
    SCOPED_TRACE(status);
    messages_.clear();
    Load();
    Answer(2);
    Take();
    Answer(status);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(kSsLoadCreateFailedText)}));
  }
}

// The controller is read afresh at every operation that takes it.
TEST_F(SaveStorageTest, ControllerIsReadAtEveryUse) {
  Save(script().NewArray<uint8_t>(Record(0, 0)).address);
  Manager()->controllerOfSlot.get()->set(0, 3);
  Answer(2);
  EXPECT_EQ(Take().back(), "create 3 " + SlotText(kSsOpenName) + " " + SlotText(kSsExtraName) +
                               " " + unit_);
}

TEST_F(SaveStorageTest, StatusReportAndFlags) {
  struct Case {
    const char* name;
    bool flag_a, flag_b;
    bool report;          // OnStatusReport(status) instead of ApplyFlags
    int32_t status;
    int32_t state;        // the state afterwards (starting from 77)
    bool flag_b_after;
    uint32_t text_slot;   // 0: no line
  };
  const Case cases[] = {
      {"report 0", false, true, true, 0, 4, true, kSsStatusGoodText},
      {"report 3", false, true, true, 3, 11, false, kSsStatusBadText},
      {"report -1", true, true, true, -1, 11, false, kSsStatusBadText},
      {"flags A and B", true, true, false, 0, 9, true, kSsFlagAText},
      {"flag A", true, false, false, 0, 9, false, kSsFlagAText},
      {"flag B", false, true, false, 0, 1, true, kSsFlagBText},
      {"no flag", false, false, false, 0, 77, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    behaviour_->state = 77;
    behaviour_->flagA = c.flag_a;
    behaviour_->flagB = c.flag_b;
    if (c.report) {
      script().Call(fn::SaveStorage_OnStatusReport, behaviour_, c.status, 0, 0u);
    } else {
      script().Call(fn::SaveStorage_ApplyFlags, behaviour_, 0x1234u);
    }
    EXPECT_EQ(behaviour_->state.get(), c.state);
    EXPECT_EQ(static_cast<bool>(behaviour_->flagB), c.flag_b_after);
    EXPECT_EQ(static_cast<bool>(behaviour_->flagA), c.flag_a);
    if (c.text_slot) {
      EXPECT_EQ(messages_, (std::vector<std::string>{SlotText(c.text_slot)}));
    } else {
      EXPECT_TRUE(messages_.empty());
    }
  }
  EXPECT_TRUE(events_.empty());
}

TEST_F(SaveStorageTest, PrepareDoesNothing) {
  script().Call(fn::SaveStorage_Prepare, behaviour_);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(behaviour_->state.get(), 11);
}

}  // namespace
}  // namespace game_test
