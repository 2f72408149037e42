// CountdownBar over frames: the x scale is the share of the duration left, in frame time, and
// stays at its last value once the time left falls below the stop threshold.
#include "hud/countdown_bar.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

class CountdownBarTest : public LevelBehaviourFixture {};

TEST_F(CountdownBarTest, ShrinksWithFrameTimeAndStopsBelowTheThreshold) {
  ASSERT_EQ(SlotFloatValue(kCbStopThreshold), 0.0f);
  const auto bar = Make<CountdownBar>("CountdownBar", true);
  bar->duration = 1.0f;
  SetTimeFactor(0.0f);  // the bar does not follow the game's time factor
  Step(0.25f);
  EXPECT_FLOAT_EQ(holder_->transform->local_scale.x, 0.75f);
  EXPECT_EQ(holder_->transform->local_scale.y, SlotFloatValue(kCbScaleY));
  Step(0.25f);
  EXPECT_FLOAT_EQ(holder_->transform->local_scale.x, 0.5f);  // half the duration
  Step(0.25f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(holder_->transform->local_scale.x, 0.0f);  // exactly 0 left still shows
  Step(0.25f);
  EXPECT_FLOAT_EQ(holder_->transform->local_scale.x, 0.0f);
  EXPECT_FLOAT_EQ(bar->elapsed.get(), 1.25f);
  holder_->transform->local_scale.x = 0.3f;
  Step(0.25f);
  EXPECT_FLOAT_EQ(holder_->transform->local_scale.x, 0.3f);
}

}  // namespace
}  // namespace game_test
