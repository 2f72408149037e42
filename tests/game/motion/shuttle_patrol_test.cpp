// ShuttlePatrol over engine frames: the turn strictly inside the turn distance, the reversed x
// velocity used in the same frame, the visual swap and part shifts by phase, the waypoint cycle,
// Begin's two-entry check, and a time factor of 0 that stops the move but not the turns.
#include <vector>

#include "level_behaviour_fixture.h"
#include "motion/shuttle_patrol.h"

namespace game_test {
namespace {

class ShuttlePatrolTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    patrol_ = Make<ShuttlePatrol>("ShuttlePatrol", true, "patrol");
    first_ = MakeObject("first");
    second_ = MakeObject("second");
    part_ = MakeObject("part");
    part_->transform->local_position = {1, 0, 0};
    patrol_->firstVisual = gref<Object>(first_->wrapper);
    patrol_->secondVisual = gref<Object>(second_->wrapper);
    patrol_->shiftedParts = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Transform", {part_->transform->wrapper}));
    Waypoints({{1.5f, 0, 0}, {-1.5f, 0, 0}});
  }
  void Waypoints(const std::vector<engine::Vec3>& places) {
    std::vector<uint32_t> points;
    for (const engine::Vec3& p : places) {
      engine::GameObject* go = MakeObject("point");
      go->transform->local_position = p;
      points.push_back(go->transform->wrapper);
    }
    points_ = points;
    patrol_->waypoints = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Transform", points));
  }
  float X() const { return holder_->transform->local_position.x; }

  gref<ShuttlePatrol> patrol_;
  engine::GameObject* first_ = nullptr;
  engine::GameObject* second_ = nullptr;
  engine::GameObject* part_ = nullptr;
  std::vector<uint32_t> points_;
};

TEST_F(ShuttlePatrolTest, ShuttlesBetweenTwoWaypointsSwappingVisuals) {
  ASSERT_EQ(SlotFloatValue(kSpaTurnDistance), 0.5f);
  ASSERT_EQ(SlotFloatValue(kSpaInitialSpeedX), 2.0f);
  EXPECT_TRUE(patrol_->unusedFlag);
  const float out = SlotFloatValue(kSpaOutwardShift), back = SlotFloatValue(kSpaReturnShift);
  struct Expect {
    float x;
    int32_t phase, target;
    bool first_shown;
    float part_x;
  };
  // Half a unit a frame toward +x; at x 1 the distance is exactly the turn distance (no turn),
  // at 1.5 it turns, moving back at once; likewise at the other end.
  const Expect frames[] = {
      {0.5f, 0, 0, true, 1.0f},        {1.0f, 0, 0, true, 1.0f},
      {1.5f, 0, 0, true, 1.0f},        {1.0f, 1, 1, false, 1.0f + out},
      {0.5f, 1, 1, false, 1.0f + out}, {0.0f, 1, 1, false, 1.0f + out},
      {-0.5f, 1, 1, false, 1.0f + out}, {-1.0f, 1, 1, false, 1.0f + out},
      {-1.5f, 1, 1, false, 1.0f + out}, {-1.0f, 0, 0, true, 1.0f + out - back},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    const Expect& e = frames[i];
    Step(0.25f);
    EXPECT_NEAR(X(), e.x, 1e-5f) << i;
    EXPECT_EQ(patrol_->visualPhase.get(), e.phase) << i;
    EXPECT_EQ(patrol_->targetIndex.get(), e.target) << i;
    EXPECT_EQ(patrol_->currentTarget.raw.get(), points_[static_cast<size_t>(e.target)]) << i;
    EXPECT_EQ(first_->active_self, e.first_shown) << i;
    EXPECT_EQ(second_->active_self, !e.first_shown) << i;
    EXPECT_FLOAT_EQ(part_->transform->local_position.x, e.part_x) << i;
  }
}

TEST_F(ShuttlePatrolTest, WithoutSecondVisualTurnsOnlyAndFactorZeroStillTurns) {
  patrol_->secondVisual = gref<Object>();
  Waypoints({{0, 0, 0}, {0.25f, 0, 0}, {5, 0, 0}});
  Step(0.25f);  // begins; within the turn distance of waypoint 0: turns at once
  EXPECT_EQ(patrol_->velocityX.get(), -2.0f);
  EXPECT_NEAR(X(), -0.5f, 1e-5f);
  EXPECT_EQ(patrol_->targetIndex.get(), 1);
  EXPECT_EQ(patrol_->visualPhase.get(), 0);
  EXPECT_TRUE(first_->active_self);
  EXPECT_EQ(part_->transform->local_position.x, 1.0f);
  SetTimeFactor(0.0f);
  holder_->transform->local_position = {0.25f, 0, 0};
  Step(0.25f);  // turns toward waypoint 2 but does not move
  EXPECT_EQ(patrol_->velocityX.get(), 2.0f);
  EXPECT_EQ(patrol_->targetIndex.get(), 2);
  EXPECT_EQ(X(), 0.25f);
  holder_->transform->local_position = {5, 0, 0};
  Step(0.25f);  // the cycle wraps to waypoint 0
  EXPECT_EQ(patrol_->targetIndex.get(), 0);
}

TEST_F(ShuttlePatrolTest, BeginNeedsTwoPresentEntries) {
  const auto fresh = Make<ShuttlePatrol>("ShuttlePatrol", false, "fresh");
  fresh->secondVisual = gref<Object>(second_->wrapper);
  struct Case {
    std::vector<uint32_t> points;
    bool sets_target;
  };
  const uint32_t a = points_[0], b = points_[1];
  const Case cases[] = {{{}, false}, {{a}, false}, {{0, b}, false}, {{a, 0}, false}, {{a, b}, true}};
  for (const Case& c : cases) {
    fresh->waypoints = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Transform", c.points));
    fresh->velocityX = 0.0f;
    fresh->currentTarget = gref<Object>();
    eng().scene().SetActive(second_, true);
    const bool fails = c.points.size() < 2;
    if (fails) {
      EXPECT_EQ(RaisedKind([&] { script().Call(fn::ShuttlePatrol_Begin, fresh); }),
                managed::ExceptionKind::kIndexOutOfRange);
    } else {
      EXPECT_NO_THROW(script().Call(fn::ShuttlePatrol_Begin, fresh));
    }
    EXPECT_FALSE(second_->active_self);  // switched off before the entries are read
    EXPECT_EQ(fresh->currentTarget.raw.get(), c.sets_target ? a : 0u) << c.points.size();
    EXPECT_EQ(fresh->velocityX.get(), fails ? 0.0f : 2.0f);
  }
}

}  // namespace
}  // namespace game_test
