// DivingFloater over engine frames: the drift and its wrap past the lane end, the dive's sink to
// the floor, the wait and its threshold, the resurfacing beside an anchor (its collider's width,
// its row's speed, the retries) and the rise to the rest height; a time factor of 0 freezes it.
// The engine's random range is doubled to choose the anchor.
#include <vector>

#include "motion/diving_floater.h"
#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "player/engine/physics.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_helper.h"

namespace game_test {
namespace {

class DivingFloaterTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::Random_Range, [this](int32_t, int32_t) { return draw_; });
    floater_ = Make<DivingFloater>("DivingFloater", true, "floater");
    floater_->driftSpeed = 4.0f;
    floater_->verticalSpeed = 2.0f;
    floater_->floorHeight = -1.0f;
    floater_->submergedTime = 0.5f;
    floater_->riseDriftSpeed = 1.0f;
    holder_->transform->local_position = {0, 0, 3};
  }
  // An anchor at a place, with a box collider of the width, and a row speed when asked.
  uint32_t AddAnchor(engine::Vec3 at, float width, float row_speed = 0.0f) {
    engine::GameObject* go = MakeObject("anchor", false);
    go->transform->local_position = at;
    eng().physics().AddBoxCollider(go, {}, {width, 1, 1});
    if (row_speed != 0.0f) {
      const gref<TrackerA> tracker(AddBehaviour(go, "TrackerA"));
      const gref<TrackerHelper> row(AddBehaviour(MakeObject("row", false), "TrackerHelper"));
      row->Speed = row_speed;
      tracker->Helper = row;
    }
    managed::ListAdd(floater_->anchors.get(), go->transform->wrapper);
    return go->transform->wrapper;
  }
  // The state operation the floater runs (its callback's method).
  uint32_t State() {
    const auto entries = managed::DelegateEntries(floater_->currentState.get());
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().first, floater_.address);
    return entries.empty() ? 0 : entries.front().second;
  }
  engine::Vec3 At() const { return holder_->transform->local_position; }

  gref<DivingFloater> floater_;
  int32_t draw_ = 0;
};

TEST_F(DivingFloaterTest, ConstructorAndBegin) {
  EXPECT_EQ(managed::ListCount(floater_->anchors.get()), 0);
  EXPECT_FALSE(floater_->currentState);
  const auto fresh = Make<DivingFloater>("DivingFloater", false, "fresh");
  EXPECT_EQ(fresh->floorHeight.get(), SlotFloatValue(kDfDefaultFloorHeight));
  EXPECT_EQ(fresh->submergedTime.get(), SlotFloatValue(kDfDefaultSubmergedTime));
  EXPECT_EQ(fresh->waitTimer.get(), 0.0f);
  script().Call(fn::DivingFloater_Begin, fresh);
  EXPECT_EQ(managed::DelegateEntries(fresh->currentState.get()).front().second,
            Slot(kDfDriftMethod));
  const engine::Vec3 forward = eng().scene().Forward(holder_->transform);
  EXPECT_NEAR(forward.x, SlotFloatValue(kDfFacingX), 1e-5f);
  EXPECT_NEAR(forward.z, SlotFloatValue(kDfFacingZ), 1e-5f);
}

TEST_F(DivingFloaterTest, DriftsAndWrapsOnlyPastTheLaneEnd) {
  ASSERT_EQ(SlotFloatValue(kDfLaneEndX), 12.0f);
  holder_->transform->local_position = {10, 0.5f, 3};
  Step(0.25f);  // Begin faces +x, the drift moves one unit a frame
  EXPECT_NEAR(At().x, 11.0f, 1e-5f);
  Step(0.25f);
  EXPECT_NEAR(At().x, 12.0f, 1e-5f);  // exactly at the end stays
  Step(0.25f);
  EXPECT_EQ(At().x, SlotFloatValue(kDfLaneStartX));
  EXPECT_FLOAT_EQ(At().y, 0.5f);
  EXPECT_NEAR(At().z, 3.0f, 1e-5f);
  EXPECT_EQ(State(), Slot(kDfDriftMethod));
  SetTimeFactor(0.0f);
  Step(0.25f);
  EXPECT_EQ(At().x, SlotFloatValue(kDfLaneStartX));
}

TEST_F(DivingFloaterTest, DiveWaitResurfaceAndRise) {
  ASSERT_EQ(SlotFloatValue(kDfWaitThreshold), 0.0f);
  ASSERT_EQ(SlotFloatValue(kDfSurfaceHeight), 0.0f);
  AddAnchor({6, 0, 9}, 2.0f);
  AddAnchor({2, 0, 5}, 2.0f, 3.0f);
  draw_ = 1;
  Step(0.25f);  // begins and drifts to x 1
  script().Call(fn::DivingFloater_Dive, floater_);
  Step(0.25f);
  EXPECT_NEAR(At().x, 2.0f, 1e-5f);  // still drifting forward
  EXPECT_FLOAT_EQ(At().y, -0.5f);
  EXPECT_EQ(State(), Slot(kDfSinkMethod));
  Step(0.25f);  // -1: at the floor, the wait begins
  EXPECT_FLOAT_EQ(At().y, -1.0f);
  EXPECT_EQ(State(), Slot(kDfWaitMethod));
  EXPECT_EQ(floater_->waitTimer.get(), 0.5f);
  SetTimeFactor(0.0f);  // the wait does not run down
  Step(0.25f);
  EXPECT_EQ(floater_->waitTimer.get(), 0.5f);
  SetTimeFactor(1.0f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(floater_->waitTimer.get(), 0.0f);
  EXPECT_EQ(State(), Slot(kDfWaitMethod));
  Step(0.25f);  // not above the threshold: rising, placed beside anchor 1, the timer kept
  EXPECT_EQ(State(), Slot(kDfRiseMethod));
  EXPECT_EQ(floater_->waitTimer.get(), 0.0f);
  const float x = 2.0f + SlotFloatValue(kDfFirstOffset) + 2.0f / SlotFloatValue(kDfFirstDivisor);
  EXPECT_FLOAT_EQ(At().x, x);
  EXPECT_FLOAT_EQ(At().y, -1.0f);
  EXPECT_FLOAT_EQ(At().z, 5.0f);
  EXPECT_EQ(floater_->riseDriftSpeed.get(), 3.0f);  // the row's speed
  Step(0.25f);  // up by 2 x 0.25 x the rise factor 2: reaches the surface
  EXPECT_NEAR(At().x, x + 0.75f, 1e-5f);
  EXPECT_EQ(At().y, SlotFloatValue(kDfRestHeight));
  EXPECT_EQ(State(), Slot(kDfDriftMethod));
}

TEST_F(DivingFloaterTest, ResurfaceRetriesFromTheSameAnchor) {
  ASSERT_GT(SlotFloatValue(kDfFloaterXLimit), 0.0f);
  const float limit = SlotFloatValue(kDfFloaterXLimit);
  const float anchor_limit = SlotFloatValue(kDfAnchorXLimit);
  // Anchor 0 far right (the first placement passes the limit), anchor 1 at the left.
  AddAnchor({limit + 5, 0, 1}, 2.0f, 7.0f);
  AddAnchor({anchor_limit - 5, 0, 2}, 2.0f, 9.0f);
  draw_ = 0;
  script().Call(fn::DivingFloater_Resurface, floater_);
  // The retry placed beside anchor 0 again with the second offset, then stopped at anchor 1.
  const float second = limit + 5 + SlotFloatValue(kDfSecondOffset) +
                       2.0f / SlotFloatValue(kDfSecondDivisor);
  EXPECT_FLOAT_EQ(At().x, second);
  EXPECT_FLOAT_EQ(At().z, 1.0f);
  EXPECT_EQ(floater_->riseDriftSpeed.get(), 7.0f);
  // Every anchor right of the limits: one retry per anchor, then the floater stays beside the
  // last one tried (anchor 1, not anchor 0 a second time).
  managed::ListClear(floater_->anchors.get());
  AddAnchor({limit + 5, 0, 1}, 2.0f);
  AddAnchor({limit + 6, 0, 2}, 2.0f);
  draw_ = 0;
  script().Call(fn::DivingFloater_Resurface, floater_);
  EXPECT_FLOAT_EQ(At().x, limit + 6 + SlotFloatValue(kDfSecondOffset) +
                              2.0f / SlotFloatValue(kDfSecondDivisor));
  EXPECT_FLOAT_EQ(At().z, 2.0f);
  // Three such anchors from anchor 1: the retries go on past the last to anchor 0.
  AddAnchor({limit + 7, 0, 3}, 2.0f);
  draw_ = 1;
  script().Call(fn::DivingFloater_Resurface, floater_);
  EXPECT_FLOAT_EQ(At().x, limit + 5 + SlotFloatValue(kDfSecondOffset) +
                              2.0f / SlotFloatValue(kDfSecondDivisor));
  EXPECT_FLOAT_EQ(At().z, 1.0f);
  // With no anchors the draw's element access fails.
  managed::ListClear(floater_->anchors.get());
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::DivingFloater_Resurface, floater_); }),
            managed::ExceptionKind::kArgumentOutOfRange);
}

}  // namespace
}  // namespace game_test
