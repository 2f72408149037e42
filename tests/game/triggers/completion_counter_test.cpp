// CompletionCounter through its guest entries, with recording doubles for the central manager's
// operations and for TwoStateTrigger.Refresh: layout application (counting, handed values, the
// order of the refreshes), the failures part-way through, and the bonus of the last cell.
#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "triggers/completion_layout.h"
#include "engine_stubs.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class CompletionCounterTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it has to be asked for
    // here before the script context is used.
    if (HasFatalFailure()) return;
    auto& s = script();
    // A bare block stands in for the manager: the doubles compare its address and do not read its
    // contents.
    manager_ = s.Alloc(16);
    s.BindStub(stub::CentralManager_get_Instance, [this] { return manager_; });
    s.BindStub(stub::CentralManager_SetCompletionCounter, [this](uint32_t m, uint32_t counter) {
      EXPECT_EQ(m, manager_);
      registered_.push_back(counter);
    });
    // The member is read at the time of the call, so a test can change the stage between two calls
    // without binding again.
    s.BindStub(stub::CentralManager_GetRoundStage, [this](uint32_t m) {
      EXPECT_EQ(m, manager_);
      return stage_;
    });
    s.BindStub(stub::CentralManager_GetTimeRemaining, [this](uint32_t) { return time_left_; });
    // Points and the win go into the same list, which lets the tests check that the points come
    // before the win.
    s.BindStub(stub::CentralManager_AddPoints, [this](uint32_t m, int32_t points, int32_t player) {
      EXPECT_EQ(m, manager_);
      events_.push_back("points " + std::to_string(points) + " to " + std::to_string(player));
    });
    s.BindStub(stub::CentralManager_CompleteRound, [this](uint32_t m) {
      EXPECT_EQ(m, manager_);
      events_.push_back("win");
    });
    s.BindStub(stub::TwoStateTrigger_Refresh, [this](uint32_t t, int32_t v) {
      refreshes_.push_back({t, v});
    });
    s.BindStub(stub::Debug_Log,
               [this](uint32_t text) { log_.push_back(script().ReadString(text)); });
    // On an inactive object, so the engine's frames do not run it and each test calls the entries
    // itself.
    counter_ = gref<CompletionCounter>(AddBehaviour(MakeObject("counter", false), "CompletionCounter"));
  }
  void Bind(uint32_t slot, uint32_t address) { script().BindSlot(kModule, slot, address); }

  // A container with `n` trigger children; returns the triggers in order.
  std::vector<uint32_t> Row(const char* name, int n, bref<Object>* field) {
    // Children are attached in index order, so element i of the result is the container's child i.
    // What is collected is the script's wrapper, the same address the Refresh double receives, and
    // the container is stored through `field` into the counter.
    engine::GameObject* container = MakeObject(name, false);
    std::vector<uint32_t> triggers;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* child = MakeObject(std::string(name) + std::to_string(i), false);
      eng().scene().SetParent(child->transform, container->transform);
      triggers.push_back(
          eng().scene().AddScript(child, Slot(kClassTwoStateTrigger), &script().ctx())->wrapper);
    }
    *field = gref<Object>(container->wrapper);
    return triggers;
  }
  // The two lists may differ in length; ShorterSecondCellsFail relies on that.
  uint32_t Layout(const std::vector<int32_t>& first, const std::vector<int32_t>& second) {
    auto layout = script().New<CompletionLayout>("CompletionLayout");
    layout->FirstCells = script().NewArray<int32_t>(first);
    layout->SecondCells = script().NewArray<int32_t>(second);
    return layout.address;
  }
  // An address of 0 becomes a null element, which MissingPiecesAreNullReferences uses.
  void SetLayouts(const std::vector<uint32_t>& layouts) {
    counter_->Layouts = gref<ArrayOf<gref<CompletionLayout>>>(
        script().NewReferenceArray("CompletionLayout", layouts));
  }
  void Apply() { script().Call(fn::CompletionCounter_ApplyLayout, counter_); }
  void AddPoints() { script().Call(fn::CompletionCounter_AddPoints, counter_); }

  struct Refresh {
    uint32_t trigger;
    int32_t value;
    bool operator==(const Refresh&) const = default;
  };

  uint32_t manager_ = 0;
  int32_t stage_ = 0;
  float time_left_ = 0.0f;
  gref<CompletionCounter> counter_;
  std::vector<uint32_t> registered_;
  std::vector<Refresh> refreshes_;
  std::vector<std::string> events_;
  std::vector<std::string> log_;
};

// Neither layouts nor containers are set here, so Start must get by without them.
TEST_F(CompletionCounterTest, StartRegistersAndTakesTheLayoutIndex) {
  stage_ = 3;
  script().Call(fn::CompletionCounter_Start, counter_);
  EXPECT_EQ(registered_, std::vector<uint32_t>{counter_.address});
  EXPECT_EQ(counter_->LayoutIndex.get(), 3);
}

TEST_F(CompletionCounterTest, ApplyLayoutCountsAndHandsValuesInOrder) {
  const auto first = Row("first", 4, &counter_->FirstContainer);
  const auto second = Row("second", 4, &counter_->SecondContainer);
  // The nines in layout 0 would count nothing and be handed as 0, so using the wrong layout shows
  // in both the total and the refreshes.
  SetLayouts({Layout({9, 9, 9}, {9, 9, 9}), Layout({2, 0, 5}, {1, -1, 4})});
  counter_->LayoutIndex = 1;
  // Leftovers from an earlier round: the total must be counted afresh, 4 and not 7 + 4 = 11, and
  // the collected count must return to 0.
  counter_->Total = 7;
  counter_->Collected = 5;
  Apply();
  // Counted: 2, 1, -1, 4 (not 0, not 5). Handed: negative and above 4 as 0.
  EXPECT_EQ(counter_->Total.get(), 4);
  EXPECT_EQ(counter_->Collected.get(), 0);
  const std::vector<Refresh> expected = {{first[0], 2}, {second[0], 1}, {first[1], 0},
                                         {second[1], 0}, {first[2], 0}, {second[2], 4}};
  EXPECT_EQ(refreshes_, expected);  // the fourth triggers are beyond the cells: untouched
  EXPECT_TRUE(log_.empty());
}

// The mismatch is only logged and the work goes on: cell 0 counts 2 and refreshes both triggers,
// cell 1 counts 2 more and refreshes the first row's trigger, then the second row has no child 1.
// What was done up to there stays, and cell 2 is not reached.
TEST_F(CompletionCounterTest, RowsOfDifferentLengthWarnAndFailAtTheShortRow) {
  const auto first = Row("first", 3, &counter_->FirstContainer);
  const auto second = Row("second", 1, &counter_->SecondContainer);
  SetLayouts({Layout({2, 3, 4}, {2, 3, 4})});
  EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(log_, std::vector<std::string>{SlotText(kCcMismatchText)});
  // Cell 1 was counted on both rows before the second row's trigger 1 was missing.
  EXPECT_EQ(counter_->Total.get(), 4);
  EXPECT_EQ(refreshes_, (std::vector<Refresh>{{first[0], 2}, {second[0], 2}, {first[1], 3}}));
}

TEST_F(CompletionCounterTest, ShorterSecondCellsFail) {
  Row("first", 2, &counter_->FirstContainer);
  Row("second", 2, &counter_->SecondContainer);
  SetLayouts({Layout({2, 2}, {2})});
  EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(counter_->Total.get(), 3);  // a of cell 1 was counted before b was read
  // Both refreshes belong to cell 0. Cell 1 hands out nothing, because both of its values are read
  // before either trigger is refreshed.
  EXPECT_EQ(refreshes_.size(), 2u);
}

TEST_F(CompletionCounterTest, LayoutIndexOutsideFails) {
  Row("first", 1, &counter_->FirstContainer);
  Row("second", 1, &counter_->SecondContainer);
  SetLayouts({Layout({2}, {2})});
  // With a single layout, 1 is the first index past the end. The index is not clamped, and the
  // failure comes before any trigger is touched.
  for (int32_t index : {1, -1}) {
    counter_->LayoutIndex = index;
    EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kIndexOutOfRange);
  }
  EXPECT_TRUE(refreshes_.empty());
}

// Each step supplies what the step before lacked, so the next null is the one reached: the
// containers, then the layout array, then the element inside the array.
TEST_F(CompletionCounterTest, MissingPiecesAreNullReferences) {
  SetLayouts({Layout({2}, {2})});
  EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kNullReference);  // no containers
  Row("first", 1, &counter_->FirstContainer);
  Row("second", 1, &counter_->SecondContainer);
  counter_->Layouts = gref<ArrayOf<gref<CompletionLayout>>>(0u);
  EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kNullReference);
  SetLayouts({0});
  EXPECT_EQ(RaisedKind([&] { Apply(); }), ExceptionKind::kNullReference);
}

TEST_F(CompletionCounterTest, ApplyManagerValueTakesTheStageThenApplies) {
  const auto first = Row("first", 1, &counter_->FirstContainer);
  const auto second = Row("second", 1, &counter_->SecondContainer);
  SetLayouts({Layout({2}, {3}), Layout({4}, {0})});
  for (uint32_t entry :
       {fn::CompletionCounter_ApplyManagerValue, fn::CompletionCounter_ApplyManagerValueAgain}) {
    SCOPED_TRACE(entry);
    // Cleared so that the second entry is judged by its own calls. The total is 1 both times,
    // since 4 counts, 0 does not, and each application starts from zero.
    refreshes_.clear();
    stage_ = 1;
    script().Call(entry, counter_);
    EXPECT_EQ(counter_->LayoutIndex.get(), 1);
    EXPECT_EQ(counter_->Total.get(), 1);
    EXPECT_EQ(refreshes_, (std::vector<Refresh>{{first[0], 4}, {second[0], 0}}));
  }
}

TEST_F(CompletionCounterTest, LayoutCount) {
  // Layouts without cells count as well: the result is the length of the array.
  SetLayouts({Layout({}, {}), Layout({}, {}), Layout({}, {})});
  EXPECT_EQ(script().Call<int32_t>(fn::CompletionCounter_LayoutCount, counter_), 3);
  counter_->Layouts = gref<ArrayOf<gref<CompletionLayout>>>(0u);
  EXPECT_EQ(
      RaisedKind([&] { script().Call<int32_t>(fn::CompletionCounter_LayoutCount, counter_); }),
      ExceptionKind::kNullReference);
}

// The bonus is the time left, rounded and then multiplied by ten: 12.6 gives 13 and so 130. The
// first call only brings the collected count to 1 of 2 and reports nothing.
TEST_F(CompletionCounterTest, LastCellPaysTheBonusToPlayerZeroAndWins) {
  counter_->Total = 2;
  time_left_ = 12.6f;
  AddPoints();
  EXPECT_TRUE(events_.empty());
  AddPoints();
  EXPECT_EQ(events_, (std::vector<std::string>{"points 130 to 0", "win"}));
  // Every further cell pays and wins again, with the time left at that moment.
  time_left_ = 3.2f;
  // The third cell makes 3 collected of 2, so the test is for reaching or passing the total, not
  // for equality.
  AddPoints();
  EXPECT_EQ(events_, (std::vector<std::string>{"points 130 to 0", "win", "points 30 to 0", "win"}));
  EXPECT_EQ(counter_->Collected.get(), 3);
}

TEST_F(CompletionCounterTest, NothingToCollectWinsAtTheFirstCell) {
  Row("first", 2, &counter_->FirstContainer);
  Row("second", 2, &counter_->SecondContainer);
  // None of 0, 7, 5 and 0 counts, so the total is 0 and the first collected cell already passes
  // it. A bonus of 0 points is still reported before the win.
  SetLayouts({Layout({0, 7}, {5, 0})});
  Apply();
  EXPECT_EQ(counter_->Total.get(), 0);
  time_left_ = 0.0f;
  AddPoints();
  EXPECT_EQ(events_, (std::vector<std::string>{"points 0 to 0", "win"}));
}

TEST_F(CompletionCounterTest, BonusRoundsTheTimeLeftToTheNearestWhole) {
  struct Case {
    float time_left;
    const char* points;
  };
  // Halves go to the even neighbour: 12.5 becomes 12 and pays 120, while 13.5 becomes 14 and pays
  // 140. Rounding comes before the multiplication, or 12.4 would pay 124.
  const Case cases[] = {{12.4f, "points 120 to 0"}, {12.5f, "points 120 to 0"},
                        {13.5f, "points 140 to 0"}, {0.0f, "points 0 to 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_left);
    events_.clear();
    // With a total of 0 a single call pays; without resetting both fields a case would depend on
    // the one before it.
    counter_->Total = 0;
    counter_->Collected = 0;
    time_left_ = c.time_left;
    AddPoints();
    // Must stop the test on a wrong count, since the next line reads element 0.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0], c.points);
  }
}

}  // namespace
}  // namespace game_test
