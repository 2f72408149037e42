// ScaleGrower and ScalePulse over engine frames: the x-only tests of the bounds (equal never
// turns or grows), the proportional growth past the limit, the pulse's turn from outside the
// range, a zero range, and a time factor of 0 that freezes both.
#include "level_behaviour_fixture.h"
#include "motion/scale_grower.h"
#include "motion/scale_pulse.h"

namespace game_test {
namespace {

class ScaleAnimationsTest : public LevelBehaviourFixture {
 protected:
  engine::Vec3& Scale() { return holder_->transform->local_scale; }
};

TEST_F(ScaleAnimationsTest, GrowerGrowsProportionallyWhileBelowTheLimit) {
  const auto grow = Make<ScaleGrower>("ScaleGrower", true);
  EXPECT_EQ(grow->scaleLimit.get(), SlotFloatValue(kSgDefaultScaleLimit));
  EXPECT_EQ(grow->growthRate.get(), SlotFloatValue(kSgDefaultGrowthRate));
  grow->scaleLimit = 2.0f;
  grow->growthRate = 2.0f;
  Scale() = {1.5f, 1.0f, 3.0f};
  Step(0.25f);  // k = 0.5: every component times 1.5; x passes the limit
  EXPECT_FLOAT_EQ(Scale().x, 2.25f);
  EXPECT_FLOAT_EQ(Scale().y, 1.5f);
  EXPECT_FLOAT_EQ(Scale().z, 4.5f);
  Step(0.25f);  // at or above the limit: stays
  EXPECT_FLOAT_EQ(Scale().x, 2.25f);
  Scale() = {2.0f, 1.0f, 1.0f};  // exactly at the limit
  Step(0.25f);
  EXPECT_EQ(Scale().y, 1.0f);
  Scale() = {1.0f, 1.0f, 1.0f};
  grow->growthRate = -2.0f;  // a negative rate shrinks while below the limit
  Step(0.25f);
  EXPECT_FLOAT_EQ(Scale().x, 0.5f);
  SetTimeFactor(0.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(Scale().x, 0.5f);
}

TEST_F(ScaleAnimationsTest, PulseTurnsOnlyOutsideItsRange) {
  ASSERT_EQ(SlotFloatValue(kSpuPulseFactor), 2.0f);
  ASSERT_EQ(SlotFloatValue(kSpuGrowDirection), 1.0f);
  ASSERT_EQ(SlotFloatValue(kSpuShrinkDirection), -1.0f);
  const auto pulse = Make<ScalePulse>("ScalePulse", true);
  EXPECT_EQ(pulse->pulseDirection.get(), SlotFloatValue(kSpuDefaultDirection));
  pulse->minScale = 1.0f;
  pulse->maxScale = 1.5f;
  pulse->pulseDirection = -1.0f;
  // step = 2 x 0.5 x 0.25 = 0.25 a frame; y and z follow x's turns whatever their values.
  Scale() = {0.9f, 5.0f, -1.0f};
  struct Expect {
    float x, direction;
  };
  const Expect frames[] = {{1.15f, 1}, {1.4f, 1}, {1.65f, 1}, {1.4f, -1}, {1.15f, -1},
                           {0.9f, -1}, {1.15f, 1}};
  float y = 5.0f;
  for (const Expect& e : frames) {
    Step(0.25f);
    y += 0.25f * e.direction;
    EXPECT_NEAR(Scale().x, e.x, 1e-5f);
    EXPECT_NEAR(Scale().y, y, 1e-5f);
    EXPECT_EQ(pulse->pulseDirection.get(), e.direction);
  }
  // A scale exactly at a bound does not turn.
  Scale().x = 1.5f;
  Step(0.25f);
  EXPECT_EQ(pulse->pulseDirection.get(), 1.0f);
  // A zero range makes no step, though the direction still turns at the bounds.
  pulse->maxScale = 1.0f;
  Scale().x = 2.0f;
  Step(0.25f);
  EXPECT_EQ(Scale().x, 2.0f);
  EXPECT_EQ(pulse->pulseDirection.get(), -1.0f);
  pulse->maxScale = 1.5f;
  SetTimeFactor(0.0f);
  Step(0.25f);
  EXPECT_EQ(Scale().x, 2.0f);
}

}  // namespace
}  // namespace game_test
