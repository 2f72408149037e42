// SelfDeactivator, TimedSelfDestruct and RandomRelocator over engine frames, with the engine's
// integer range doubled to choose the draws: the object switched off when it wakes, the lifetime
// in scaled time (frozen by factor 0, a start at the threshold ends in the first update), and
// the relocation to the drawn cell with the reload of its interval.
#include <utility>
#include <vector>

#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "level/self_managing_behaviours.h"

namespace game_test {
namespace {

class SelfManagingBehavioursTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    SetTimeFactor(1.0f);
    script().BindStub(stub::Random_Range, [this](int32_t lo, int32_t hi) {
      ranges_.emplace_back(lo, hi);
      return draw_ < draws_.size() ? draws_[draw_++] : lo;
    });
  }
  // Asked by the wrapper kept from before: the engine frees a destroyed object's record.
  bool Alive(uint32_t wrapper) { return eng().scene().FindGameObject(wrapper) != nullptr; }

  std::vector<std::pair<int32_t, int32_t>> ranges_;
  std::vector<int32_t> draws_;
  size_t draw_ = 0;
};

TEST_F(SelfManagingBehavioursTest, TheDeactivatorSwitchesItsObjectOffWhenItWakes) {
  engine::GameObject* go = MakeObject("Hidden");
  AddBehaviour(go, "SelfDeactivator");
  EXPECT_FALSE(go->active_self);
}

TEST_F(SelfManagingBehavioursTest, TheLifetimeRunsInScaledTime) {
  const gref<TimedSelfDestruct> d = Make<TimedSelfDestruct>("TimedSelfDestruct", true);
  const uint32_t go = holder_->wrapper;
  d->Lifetime = 0.5f;
  SetTimeFactor(0.0f);
  Step(0.25f);
  EXPECT_EQ(d->Lifetime.get(), 0.5f);
  SetTimeFactor(1.0f);
  Step(0.25f);
  EXPECT_EQ(d->Lifetime.get(), 0.25f);
  EXPECT_TRUE(Alive(go));
  Step(0.25f);  // reaches 0: the last frame
  Step(0.25f);
  EXPECT_FALSE(Alive(go));
}

TEST_F(SelfManagingBehavioursTest, ALifetimeAtTheThresholdEndsAtTheFirstUpdate) {
  const gref<TimedSelfDestruct> d = Make<TimedSelfDestruct>("TimedSelfDestruct", true);
  const uint32_t go = holder_->wrapper;
  d->Lifetime = -1.0f;
  Step(0.0f);
  Step(0.0f);
  EXPECT_FALSE(Alive(go));
}

TEST_F(SelfManagingBehavioursTest, TheRelocatorJumpsToTheDrawnCellEveryInterval) {
  const gref<RandomRelocator> r = Make<RandomRelocator>("RandomRelocator");
  EXPECT_EQ(r->RowRange.get(), 11);
  EXPECT_EQ(r->Interval.get(), SlotFloatValue(kRrDefaultInterval));
  r->Interval = 0.5f;
  r->RowOffset = 2.0f;
  script().Call(fn::RandomRelocator_ResetTimer, r);
  EXPECT_EQ(r->Timer.get(), 0.5f);
  draws_ = {-5, 10};
  Step(0.25f);
  script().Call(fn::RandomRelocator_UpdateRelocation, r);  // 0.25 left
  script().Call(fn::RandomRelocator_UpdateRelocation, r);  // 0: not yet
  EXPECT_TRUE(ranges_.empty());
  script().Call(fn::RandomRelocator_UpdateRelocation, r);
  EXPECT_EQ(ranges_, (std::vector<std::pair<int32_t, int32_t>>{{-5, 5}, {0, 11}}));  // x first
  const engine::Vec3 p = eng().scene().WorldPosition(holder_->transform);
  EXPECT_EQ(p.x, -5.0f);
  EXPECT_EQ(p.y, SlotFloatValue(kRrHeight));
  EXPECT_EQ(p.z, 12.0f);  // row 10 from the offset 2
  EXPECT_EQ(r->Timer.get(), 0.5f);
  SetTimeFactor(0.0f);
  script().Call(fn::RandomRelocator_UpdateRelocation, r);
  EXPECT_EQ(r->Timer.get(), 0.5f);  // frozen
  r->RowRange = 1;
  r->Timer = 0.0f;
  draws_ = {4, 0};
  draw_ = 0;
  script().Call(fn::RandomRelocator_UpdateRelocation, r);
  EXPECT_EQ(eng().scene().WorldPosition(holder_->transform).z, 2.0f);
  EXPECT_EQ(ranges_.back(), std::make_pair(0, 1));
}

}  // namespace
}  // namespace game_test
