// TriggerPatternBench on real two-state triggers, the real manager and a real player character:
// claim mode and the character that counts as dying (so a hit leaves it alone) at start, the
// owner clamp of a stored pattern, the capture into a new or the kept pattern, the failing
// capture, the time-factor toggle and the player-index request.
#include <limits>
#include <vector>

#include "level_behaviour_fixture.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "triggers/trigger_pattern.h"
#include "triggers/trigger_pattern_bench.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class TriggerPatternBenchTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    bench_ = Make<TriggerPatternBench>("TriggerPatternBench");
    character_ = MakeObject("character", false);
    pc_ = gref<PlayerCharacter>(AddBehaviour(character_, "PlayerCharacter"));
    pc_->playerIndex = 3;
    group_a_ = MakeObject("groupA", false);
    group_b_ = MakeObject("groupB", false);
    bench_->character = gref<Object>(character_->wrapper);
    bench_->groupA = gref<Object>(group_a_->wrapper);
    bench_->groupB = gref<Object>(group_b_->wrapper);
    bench_->playerSlot = 1;
  }
  // A trigger on a child of the group's parent.
  gref<TwoStateTrigger> AddTrigger(engine::GameObject* group, std::vector<gref<TwoStateTrigger>>* list) {
    engine::GameObject* child = MakeObject(group->name + "-t", false);
    eng().scene().SetParent(child->transform, group->transform);
    list->push_back(gref<TwoStateTrigger>(AddBehaviour(child, "TwoStateTrigger")));
    return list->back();
  }
  void Triggers(int n_a, int n_b) {
    for (int i = 0; i < n_a; ++i) AddTrigger(group_a_, &a_);
    for (int i = 0; i < n_b; ++i) AddTrigger(group_b_, &b_);
  }
  gref<TriggerPattern> NewPattern(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    const auto p = gref<TriggerPattern>(AddBehaviour(MakeObject("stored", false), "TriggerPattern"));
    p->ownersA = script().NewArray(a);
    p->ownersB = script().NewArray(b);
    return p;
  }
  void Tick() { script().Call(fn::TriggerPatternBench_Tick, bench_); }

  gref<TriggerPatternBench> bench_;
  engine::GameObject* character_ = nullptr;
  engine::GameObject* group_a_ = nullptr;
  engine::GameObject* group_b_ = nullptr;
  gref<PlayerCharacter> pc_;
  std::vector<gref<TwoStateTrigger>> a_, b_;
};

TEST_F(TriggerPatternBenchTest, BeginPutsEveryTriggerInClaimModeAndRegistersTheCharacter) {
  Triggers(3, 3);
  a_[1]->index = 2;
  script().Call(fn::TriggerPatternBench_Begin, bench_);
  for (auto t : a_) EXPECT_TRUE(t->claimable);
  for (auto t : b_) EXPECT_TRUE(t->claimable);
  EXPECT_EQ(a_[1]->index.get(), 2);  // no owner changes without a pattern
  EXPECT_EQ(Manager()->mode.get(), 8);
  EXPECT_EQ(pc_->playerIndex.get(), 0);
  EXPECT_TRUE(pc_->dying);
  EXPECT_FALSE(pc_->outOfPlay);  // still in play: it can claim and collect
  EXPECT_EQ(Manager()->playerRecords.get()->at(1)->characterObject.raw.get(), character_->wrapper);
  // A hit finds it dying already: no death begins.
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>());
  EXPECT_FALSE(pc_->outOfPlay);
  EXPECT_TRUE(pc_->dying);
}

TEST_F(TriggerPatternBenchTest, StoredPatternShowsOwnersZeroToFourOthersAsZero) {
  Triggers(5, 5);
  bench_->pattern = NewPattern({0, 4, 5, -1, 3}, {1, 2, 6, 0, 0});
  script().Call(fn::TriggerPatternBench_Begin, bench_);
  const int32_t expected_a[] = {0, 4, 0, 0, 3};
  const int32_t expected_b[] = {1, 2, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a_[i]->index.get(), expected_a[i]) << i;
    EXPECT_EQ(b_[i]->index.get(), expected_b[i]) << i;
  }
}

TEST_F(TriggerPatternBenchTest, GroupSizesThatDifferAreLoggedAndFailAtTheMissingTrigger) {
  Triggers(2, 1);
  bench_->pattern = NewPattern({1, 2}, {3, 4});
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::TriggerPatternBench_ApplyPattern, bench_); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_TRUE(script().logs().contains("differ in size"));
  EXPECT_EQ(a_[0]->index.get(), 1);
  EXPECT_EQ(b_[0]->index.get(), 3);
  EXPECT_EQ(a_[1]->index.get(), 2);  // refreshed before the missing trigger of group B
}

TEST_F(TriggerPatternBenchTest, CaptureMakesAPatternOnceAndReusesItsArrays) {
  Triggers(2, 3);
  a_[0]->index = 2;
  b_[0]->index = 3;
  b_[2]->index = 4;
  bench_->captureRequested = true;
  Tick();
  EXPECT_FALSE(bench_->captureRequested);
  const gref<TriggerPattern> p = bench_->pattern;
  ASSERT_TRUE(p);
  EXPECT_TRUE(eng().scene().FindByName("TriggerPattern"));
  ASSERT_EQ(p->ownersA.get()->length(), 2u);
  ASSERT_EQ(p->ownersB.get()->length(), 3u);
  EXPECT_EQ(p->ownersA.get()->at(0), 2);
  EXPECT_EQ(p->ownersB.get()->at(0), 3);  // group B's own owners
  EXPECT_EQ(p->ownersB.get()->at(2), 0);  // only as many of B as there are triggers in A
  const uint32_t arrays = p->ownersA.raw;
  a_[1]->index = 1;
  bench_->captureRequested = true;
  Tick();
  EXPECT_EQ(bench_->pattern.raw.get(), p.address);
  EXPECT_EQ(p->ownersA.raw.get(), arrays);
  EXPECT_EQ(p->ownersA.get()->at(1), 1);

  // A trigger added to group A: the kept arrays are too short, and the capture fails on every
  // frame with the later steps not run.
  AddTrigger(group_a_, &a_);
  AddTrigger(group_b_, &b_);
  bench_->captureRequested = true;
  bench_->slotRequested = true;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RaisedKind([&] { Tick(); }), ExceptionKind::kIndexOutOfRange);
    EXPECT_TRUE(bench_->captureRequested);
    EXPECT_TRUE(bench_->slotRequested);
  }
}

TEST_F(TriggerPatternBenchTest, TimeFactorToggleAndPlayerSlotRequests) {
  const float first = SlotFloatValue(kTpbFirstFactor);
  struct Case {
    float before, after;
  };
  const Case cases[] = {{first, SlotFloatValue(kTpbThirdFactor)},
                        {first + 0.5f, SlotFloatValue(kTpbSecondFactor)},
                        {std::numeric_limits<float>::quiet_NaN(), SlotFloatValue(kTpbSecondFactor)}};
  for (const Case& c : cases) {
    SetTimeFactor(c.before);
    bench_->timeFactorToggleRequested = true;
    Tick();
    EXPECT_EQ(TimeFactor(), c.after);
    EXPECT_FALSE(bench_->timeFactorToggleRequested);
  }
  Triggers(1, 1);
  script().Call(fn::TriggerPatternBench_Begin, bench_);
  bench_->playerSlot = 2;
  bench_->slotRequested = true;
  Tick();
  EXPECT_EQ(pc_->playerIndex.get(), 2);
  EXPECT_FALSE(bench_->slotRequested);
  EXPECT_EQ(Manager()->playerRecords.get()->at(1)->characterObject.raw.get(), character_->wrapper);
}

}  // namespace
}  // namespace game_test
