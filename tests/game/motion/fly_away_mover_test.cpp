// FlyAwayMover with the engine's random range doubled (to choose the draws): the axis built from
// the reference's forward direction (the bands, the random sign, the drift's sideways part), the
// growing speed and bending axis per frame, the move in rate x frame time, and a missing
// reference that stops everything.
#include <cmath>
#include <vector>

#include "engine_stubs.h"
#include "motion/fly_away_mover.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

class FlyAwayMoverTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::Random_Range, [this](int32_t lo, int32_t hi) {
      ranges_.push_back({lo, hi});
      return hi == 2 ? sign_draw_ : speed_draw_;
    });
    reference_ = MakeObject("reference");
    mover_ = Make<FlyAwayMover>("FlyAwayMover", false, "mover");
    mover_->reference = gref<Object>(reference_->transform->wrapper);
  }
  void Face(engine::Vec3 forward) {
    reference_->transform->local_rotation = engine::Quat::LookRotation(forward);
  }
  engine::Vec3 Forward() { return eng().scene().Forward(reference_->transform); }
  void Begin() { script().Call(fn::FlyAwayMover_Begin, mover_); }
  void Tick(float dt) {
    eng().time().delta_time = dt;
    script().Call(fn::FlyAwayMover_Tick, mover_);
  }

  struct Range {
    int32_t lo, hi;
    bool operator==(const Range&) const = default;
  };
  std::vector<Range> ranges_;
  int32_t sign_draw_ = 1, speed_draw_ = 12;
  engine::GameObject* reference_ = nullptr;
  gref<FlyAwayMover> mover_;
};

TEST_F(FlyAwayMoverTest, BeginInsideBothBandsTakesTheClimbAndARandomSign) {
  Face({0.1f, 0.99f, 0.1f});
  const engine::Vec3 v = Forward();
  Begin();
  ASSERT_EQ(ranges_, (std::vector<Range>{{0, 2}}));
  // Before normalising: (-1 for the draw 1, the climb, the reference's y).
  const double climb = SlotFloatValue(kFamClimb);
  const double n = std::sqrt(1.0 + climb * climb + double{v.y} * v.y);
  EXPECT_NEAR(mover_->axis.y.get(), climb / n, 1e-5);
  EXPECT_NEAR(mover_->axis.z.get(), v.y / n, 1e-5);
  EXPECT_NEAR(mover_->axis.x.get(), -1.0 / n * SlotFloatValue(kFamSideFactor), 1e-5);
  EXPECT_EQ(mover_->axisRise.get(), mover_->axis.y.get());
}

TEST_F(FlyAwayMoverTest, ADriftWithASidewaysPartSetsTheAxisX) {
  Face({0.8f, 0.0f, 0.6f});  // outside both bands: no draw
  script().Call(fn::FlyAwayMover_SetVelocity, mover_, Vector3{3, 0, 4});
  Begin();
  EXPECT_TRUE(ranges_.empty());
  EXPECT_NEAR(mover_->axis.x.get(), 0.6 * SlotFloatValue(kFamSideFactor), 1e-5);
  const Vector3 drift = script().Call<Vector3>(fn::FlyAwayMover_GetVelocity, mover_);
  EXPECT_EQ(drift.x.get(), 3.0f);
  EXPECT_EQ(drift.z.get(), 4.0f);
}

TEST_F(FlyAwayMoverTest, TicksGrowTheSpeedBendTheAxisAndMove) {
  Face({0.8f, 0.0f, 0.6f});
  Begin();
  const float rise = mover_->axisRise.get();
  const float y0 = mover_->axis.y.get();
  Tick(0.0f);  // no time: the speed still grows by the draw and the axis bends; nothing moves
  EXPECT_EQ(mover_->travelSpeed.get(), 12.0f);
  EXPECT_FLOAT_EQ(mover_->axis.y.get(), y0 + rise * SlotFloatValue(kFamBendFactor));
  EXPECT_EQ(holder_->transform->local_position.x, 0.0f);
  mover_->velocity = Vector3{0, 0, 2};
  mover_->rate = 2.0f;
  speed_draw_ = 10;
  Tick(0.25f);  // s = 0.5
  const double speed = 12.0 + 10.0 + 0.5 * SlotFloatValue(kFamSpeedFactorA) *
                                         SlotFloatValue(kFamSpeedFactorB);
  EXPECT_FLOAT_EQ(mover_->travelSpeed.get(), static_cast<float>(speed));
  EXPECT_NEAR(holder_->transform->local_position.x, speed * mover_->axis.x.get() * 0.5, 1e-4);
  EXPECT_NEAR(holder_->transform->local_position.z,
              speed * mover_->axis.z.get() * 0.5 + 2.0 * 0.5, 1e-4);
  EXPECT_EQ(ranges_.back(), (Range{10, 20}));
  // Without its reference the mover stands still.
  mover_->reference = gref<Object>();
  const engine::Vec3 at = holder_->transform->local_position;
  Tick(0.25f);
  EXPECT_EQ(holder_->transform->local_position.x, at.x);
  EXPECT_FLOAT_EQ(mover_->travelSpeed.get(), static_cast<float>(speed));
}

}  // namespace
}  // namespace game_test
