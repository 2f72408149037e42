// The behaviours that move or turn their object every frame without game logic: BobbingMotion
// (scaled phase, local y about the start), SteadyMover (scaled translation) and Spinner (frame
// time rotation). The engine's sine, rotation and translation by three floats are doubled until
// the engine has them.
#include <cmath>
#include <vector>

#include "bobbing_motion.h"
#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "spinner.h"
#include "steady_mover.h"

namespace game_test {
namespace {

class SteadyMotionsTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::Mathf_Sin, [](float a) {
      return static_cast<float>(std::sin(static_cast<double>(a)));
    });
    auto record = [this](uint32_t self, float x, float y, float z) {
      moves_.push_back({self, x, y, z});
    };
    script().BindStub(stub::Transform_RotateFloats, record);
    script().BindStub(stub::Transform_TranslateFloats, record);
  }
  struct Move {
    uint32_t transform;
    float x, y, z;
  };
  std::vector<Move> moves_;
};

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
  eng().time().delta_time = 0.25f;
  SetTimeFactor(0.5f);
  script().Call(fn::SteadyMover_Tick, mover);
  SetTimeFactor(0.0f);
  script().Call(fn::SteadyMover_Tick, mover);
  ASSERT_EQ(moves_.size(), 2u);
  EXPECT_EQ(moves_[0].transform, holder_->transform->wrapper);
  EXPECT_EQ(moves_[0].x, 0.5f);
  EXPECT_EQ(moves_[0].y, -1.0f);
  EXPECT_EQ(moves_[0].z, 0.25f);
  EXPECT_EQ(moves_[1].x, 0.0f);  // a time factor of 0 does not move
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
  script().Call(fn::Spinner_Tick, spin);
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_EQ(moves_[0].x, SlotFloatValue(kSpTurnX));
  EXPECT_EQ(moves_[0].y, -45.0f);
  EXPECT_EQ(moves_[0].z, SlotFloatValue(kSpTurnZ));
}

}  // namespace
}  // namespace game_test
