// The behaviours that move or turn their object every frame without game logic: BobbingMotion
// (scaled phase, local y about the start), SteadyMover (scaled translation) and Spinner (frame
// time rotation), on the engine's sine, rotation and translation by three floats.
#include <cmath>

#include "motion/bobbing_motion.h"
#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "motion/spinner.h"
#include "motion/steady_mover.h"

namespace game_test {
namespace {

using SteadyMotionsTest = LevelBehaviourFixture;

TEST_F(SteadyMotionsTest, BobbingFollowsTheScaledPhaseAboutTheStart) {
  const auto bob = Make<BobbingMotion>("BobbingMotion", false);
  EXPECT_EQ(bob->amplitude.get(), SlotFloatValue(kBmDefaultAmplitude));
  holder_->transform->local_position = {1, 2, 3};
  script().Call(fn::BobbingMotion_CaptureStart, bob);
  bob->amplitude = 0.5f;
  SetTimeFactor(2.0f);
  eng().time().delta_time = 0.25f;
  holder_->transform->local_position.x = 9;  // undone by the bob
  script().Call(fn::BobbingMotion_Bob, bob);
  EXPECT_FLOAT_EQ(bob->phase.get(), 0.5f);
  const double b0 = SlotFloatValue(kBmWaveOffset), b1 = SlotFloatValue(kBmWaveScale);
  EXPECT_FLOAT_EQ(holder_->transform->local_position.y,
                  static_cast<float>(2.0 + 0.5 * (b1 * (std::sin(0.5) + b0))));
  EXPECT_EQ(holder_->transform->local_position.x, 1.0f);
  EXPECT_EQ(holder_->transform->local_position.z, 3.0f);
  // A time factor of 0 holds the phase and the height.
  SetTimeFactor(0.0f);
  const float y = holder_->transform->local_position.y;
  script().Call(fn::BobbingMotion_Bob, bob);
  EXPECT_FLOAT_EQ(bob->phase.get(), 0.5f);
  EXPECT_EQ(holder_->transform->local_position.y, y);
}

TEST_F(SteadyMotionsTest, SteadyMoverTranslatesByScaledSteps) {
  const auto mover = Make<SteadyMover>("SteadyMover", false);
  mover->direction = Vector3{1.0f, -2.0f, 0.5f};
  mover->speed = 4.0f;
  // Turned a quarter about y, the object moves along its own axes.
  holder_->transform->local_position = {1, 1, 1};
  holder_->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  eng().time().delta_time = 0.25f;
  SetTimeFactor(0.5f);
  script().Call(fn::SteadyMover_Tick, mover);
  const engine::Vec3 moved = holder_->transform->local_position;
  EXPECT_NEAR(moved.x, 1.25f, 1e-5f);  // own z (0.25) is world x
  EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
  EXPECT_NEAR(moved.z, 0.5f, 1e-5f);  // own x (0.5) is world -z
  SetTimeFactor(0.0f);  // a time factor of 0 does not move
  script().Call(fn::SteadyMover_Tick, mover);
  EXPECT_EQ(holder_->transform->local_position.x, moved.x);
  EXPECT_EQ(holder_->transform->local_position.z, moved.z);
  SetTimeFactor(3.0f);
  script().Call(fn::SteadyMover_NotifyManager, mover);
  EXPECT_EQ(TimeFactor(), SlotFloatValue(kSmManagerFactor));
}

TEST_F(SteadyMotionsTest, SpinnerTurnsAboutYByFrameTimeWhateverTheFactor) {
  const auto spin = Make<Spinner>("Spinner", false);
  EXPECT_EQ(spin->speed.get(), SlotFloatValue(kSpDefaultSpeed));
  spin->speed = -90.0f;
  SetTimeFactor(0.0f);
  eng().time().delta_time = 0.5f;
  holder_->transform->local_rotation = engine::Quat::Euler(0, 30, 0);
  script().Call(fn::Spinner_Tick, spin);
  const engine::Vec3 turned = holder_->transform->local_rotation.EulerAngles();
  EXPECT_NEAR(turned.x, SlotFloatValue(kSpTurnX), 1e-3f);
  EXPECT_NEAR(turned.y, 345.0f, 1e-3f);  // 30 - 45
  EXPECT_NEAR(turned.z, SlotFloatValue(kSpTurnZ), 1e-3f);
}

}  // namespace
}  // namespace game_test
