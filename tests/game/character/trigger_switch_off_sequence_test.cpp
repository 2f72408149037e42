// TriggerSwitchOffSequence over engine frames with real two-state triggers (their look change
// recorded through the apply table's stub, which SwitchOff calls): the first delay, one owned
// trigger per interval, triggers owned by someone else dropped without a wait, the removal at
// the expiry after the last, the frozen timer, and the null references.
#include <limits>
#include <vector>

#include "engine_stubs.h"
#include "triggers/indexed_apply_table.h"
#include "level_behaviour_fixture.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "character/player_character.h"
#include "character/trigger_switch_off_sequence.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

class TriggerSwitchOffSequenceTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::IndexedApplyTable_ApplyFirst,
                      [this](uint32_t, uint32_t target, int32_t) { switched_.push_back(target); });
    table_ = AddBehaviour(MakeObject("table", false), "IndexedApplyTable");
    player_ = script().New<PlayerCharacter>("PlayerCharacter");
    player_->playerIndex = 1;  // owns the triggers whose owner is 2
    sequence_ = Make<TriggerSwitchOffSequence>("TriggerSwitchOffSequence");
    SetTimeFactor(1.0f);
  }
  // A switched-on trigger with the owner; its look target stands for it in `switched_`.
  gref<TwoStateTrigger> Trigger(int32_t owner) {
    const gref<TwoStateTrigger> t(AddBehaviour(MakeObject("place", false), "TwoStateTrigger"));
    t->target = gref<Renderer>(AddRenderer(MakeObject("look", false))->wrapper);
    t->looks = gref<IndexedApplyTable>(table_);
    t->index = owner;
    t->on = true;
    return t;
  }
  void Queue(const std::vector<gref<TwoStateTrigger>>& triggers) {
    const managed::ListRef list = managed::NewListOf(Slot(kClassTwoStateTrigger));
    for (const gref<TwoStateTrigger>& t : triggers) managed::ListAdd(list, t.address);
    sequence_->Triggers = list;
    sequence_->Player = player_;
  }
  void Start() { script().Call(fn::TriggerSwitchOffSequence_Start, sequence_); }
  // One frame of dt seconds, then the behaviour's update.
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::TriggerSwitchOffSequence_Update, sequence_);
  }
  bool Alive() { return eng().scene().FindAs<engine::Component>(sequence_.address) != nullptr; }
  uint32_t Look(gref<TwoStateTrigger> t) { return t->target.get().address; }

  uint32_t table_ = 0;
  gref<PlayerCharacter> player_;
  gref<TriggerSwitchOffSequence> sequence_;
  std::vector<uint32_t> switched_;
};

TEST_F(TriggerSwitchOffSequenceTest, TheConstructorAndStartSetTheDelays) {
  EXPECT_EQ(sequence_->FirstDelay.get(), SlotFloatValue(kTsoFirstDelay));
  EXPECT_EQ(sequence_->Interval.get(), SlotFloatValue(kTsoInterval));
  sequence_->FirstDelay = 0.75f;
  Start();
  EXPECT_EQ(sequence_->Timer.get(), 0.75f);
}

TEST_F(TriggerSwitchOffSequenceTest, OwnedTriggersGoOffOnePerIntervalThenItRemovesItself) {
  const std::vector<gref<TwoStateTrigger>> t = {Trigger(2), Trigger(2), Trigger(2)};
  Queue(t);
  sequence_->FirstDelay = 0.5f;
  sequence_->Interval = 0.5f;
  Start();
  Update();
  EXPECT_TRUE(switched_.empty());
  Update();  // the first delay is over
  EXPECT_EQ(switched_, (std::vector<uint32_t>{Look(t[0])}));
  EXPECT_FALSE(t[0]->on);
  EXPECT_TRUE(t[1]->on);
  Update();
  EXPECT_EQ(switched_.size(), 1u);
  Update();
  Update();
  Update();
  EXPECT_EQ(switched_, (std::vector<uint32_t>{Look(t[0]), Look(t[1]), Look(t[2])}));
  Update();
  Step(0.0f);
  EXPECT_TRUE(Alive());
  Update();  // the expiry after the last: the queue is empty
  Step(0.0f);
  EXPECT_FALSE(Alive());
}

TEST_F(TriggerSwitchOffSequenceTest, ATriggerNoLongerOwnedIsDroppedWithoutAWait) {
  for (int32_t other_owner : {3, 0}) {
    switched_.clear();
    const std::vector<gref<TwoStateTrigger>> t = {Trigger(other_owner), Trigger(2)};
    Queue(t);
    sequence_->Timer = 0.0f;
    Update(0.0f);  // the first is dropped, the timer stays expired
    EXPECT_TRUE(switched_.empty()) << other_owner;
    EXPECT_TRUE(t[0]->on);
    EXPECT_EQ(sequence_->Timer.get(), 0.0f);
    Update(0.0f);  // the next one at once
    EXPECT_EQ(switched_, (std::vector<uint32_t>{Look(t[1])})) << other_owner;
    EXPECT_EQ(sequence_->Timer.get(), sequence_->Interval.get());
  }
}

TEST_F(TriggerSwitchOffSequenceTest, AnEmptyQueueEndsAtTheFirstExpiry) {
  Queue({});
  sequence_->FirstDelay = 0.25f;
  Start();
  Update();
  Step(0.0f);
  EXPECT_FALSE(Alive());
  EXPECT_TRUE(switched_.empty());
}

TEST_F(TriggerSwitchOffSequenceTest, ATimeFactorOfZeroOrANaNTimerHoldsEverything) {
  Queue({Trigger(2)});
  sequence_->Timer = 0.5f;
  SetTimeFactor(0.0f);
  Update();
  EXPECT_EQ(sequence_->Timer.get(), 0.5f);
  SetTimeFactor(1.0f);
  sequence_->Timer = std::numeric_limits<float>::quiet_NaN();
  Update();
  EXPECT_TRUE(switched_.empty());
}

TEST_F(TriggerSwitchOffSequenceTest, MissingQueueOrPlayerRaiseNullReference) {
  sequence_->Timer = 0.0f;
  EXPECT_THROW(Update(), managed::ManagedException);  // no queue: only the timer moved
  EXPECT_EQ(sequence_->Timer.get(), -0.25f);
  Queue({Trigger(2), Trigger(2)});
  sequence_->Player = gref<PlayerCharacter>(0u);
  EXPECT_THROW(Update(), managed::ManagedException);
  EXPECT_EQ(managed::ListCount(sequence_->Triggers.get()), 1);  // the front one is lost
  EXPECT_TRUE(switched_.empty());
}

}  // namespace
}  // namespace game_test
