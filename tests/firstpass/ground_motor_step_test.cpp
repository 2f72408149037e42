// GroundMotor's step in a loop of fixed steps on the stand-in level (data/scenes/MotorLevel): the
// speed reached and held on flat ground in each direction, the slide down a slope beyond the
// limit, the step, a tapped and a held jump, the landing, and a moving platform that carries the
// character and hands its velocity over when the character jumps off. The engine drives the
// motor: its fixed-step message, the controller's hit callback and the coroutine runner.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "firstpass_fixture.h"
#include "ground_motor.h"
#include "motor_jump_settings.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "player/engine/physics.h"

namespace firstpass_test {
namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

class GroundMotorStepTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    eng().time().fixed_delta_time = kStep;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("MotorLevel", &script().ctx()))
        << eng().scenes().last_error().message;
  }

  // A character standing at the position: a controller (height 2, radius 0.5, its capsule's
  // bottom at the object's position) and a motor.
  gref<GroundMotor> MakeCharacter(engine::Vec3 at) {
    character_ = MakeObject("Walker");
    eng().scene().SetWorldPosition(character_->transform, at);
    engine::CharacterController* c = eng().physics().AddCharacterController(character_);
    c->center = {0.0f, 1.0f, 0.0f};
    return AddBehaviourOf<GroundMotor>(character_, "GroundMotor");
  }
  engine::Vec3 Position() { return eng().scene().WorldPosition(character_->transform); }
  void Run(gref<GroundMotor> motor, int steps, Vector3 input = {}, bool jump = false) {
    for (int i = 0; i < steps; ++i) {
      motor->moveInput = input;
      motor->jumpHeld = jump;
      Step(kStep);
    }
  }
  // The horizontal speed over the next steps, from the positions.
  float MeasuredSpeed(gref<GroundMotor> motor, Vector3 input, int steps = 10) {
    const engine::Vec3 from = Position();
    Run(motor, steps, input);
    const engine::Vec3 to = Position();
    return std::hypot(to.x - from.x, to.z - from.z) / (steps * kStep);
  }
  size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
  }

  engine::GameObject* character_ = nullptr;
};

TEST_F(GroundMotorStepTest, WalkingReachesAndHoldsTheSpeedOfItsDirection) {
  const float forward = SlotFloatValue(kMmsForwardSpeedLimit);
  const float sideways = SlotFloatValue(kMmsSidewaysSpeedLimit);
  const float backward = SlotFloatValue(kMmsBackwardSpeedLimit);
  ASSERT_NE(forward, sideways);
  ASSERT_NE(backward, sideways);
  struct Case {
    Vector3 input;
    float speed;
  };
  // The diagonal's limit is the radius of the ellipse (sideways across, forward along) there.
  const float d = std::sqrt(0.5f);
  const float ratio = forward / sideways;
  const float tx = d / std::hypot(d, d / ratio), tz = (d / ratio) / std::hypot(d, d / ratio);
  const float diagonal = std::hypot(tx, tz * ratio) * sideways;
  for (const Case& c : std::vector<Case>{{{0.0f, 0.0f, 1.0f}, forward},
                                         {{1.0f, 0.0f, 0.0f}, sideways},
                                         {{-1.0f, 0.0f, 0.0f}, sideways},
                                         {{0.0f, 0.0f, -1.0f}, backward},
                                         {{d, 0.0f, d}, diagonal}}) {
    SCOPED_TRACE(testing::Message() << "input " << c.input.x.get() << "," << c.input.z.get());
    const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, -100.0f});
    Run(motor, 60, c.input);  // accelerating at the ground limit: there in well under a second
    EXPECT_NEAR(MeasuredSpeed(motor, c.input), c.speed, 0.01f);
    EXPECT_NEAR(MeasuredSpeed(motor, c.input), c.speed, 0.01f) << "held";
    EXPECT_TRUE(motor->isGrounded);
    EXPECT_NEAR(Position().y, 0.0f, 0.05f);
    eng().scene().Destroy(character_->wrapper);
    Step(kStep);
  }
}

// Frames half as long as the fixed step: in fixed-step mode the motor steps in every other frame,
// in frame mode in every frame; either way it walks at its speed.
TEST_F(GroundMotorStepTest, TheModeChoosesWhetherTheFixedStepOrTheFrameMoves) {
  const float forward = SlotFloatValue(kMmsForwardSpeedLimit);
  for (const bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "fixed-step mode" : "frame mode");
    const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, -100.0f});
    motor->fixedStepMode = fixed;
    int still_frames = 0;
    float travelled = 0.0f;
    for (int i = 0; i < 120; ++i) {
      const float z = Position().z;
      motor->moveInput = Vector3{0.0f, 0.0f, 1.0f};
      Step(kStep / 2);
      if (i < 80) continue;  // accelerating
      still_frames += Position().z == z ? 1 : 0;
      travelled += Position().z - z;
    }
    EXPECT_EQ(still_frames, fixed ? 20 : 0);
    EXPECT_NEAR(travelled / (40 * kStep / 2), forward, 0.01f);
    eng().scene().Destroy(character_->wrapper);
    Step(kStep);
  }
}

// From a standstill on the ground the velocity grows by the ground acceleration limit per step,
// not at once to the speed wanted.
TEST_F(GroundMotorStepTest, SteeringChangesTheVelocityByAtMostTheAccelerationLimitPerStep) {
  const float per_step = SlotFloatValue(kMmsGroundAccelerationLimit) * kStep;
  ASSERT_LT(4 * per_step, SlotFloatValue(kMmsForwardSpeedLimit));
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, -100.0f});
  Run(motor, 20);  // standing on the floor
  ASSERT_TRUE(motor->isGrounded);
  for (int i = 1; i <= 4; ++i) {
    Run(motor, 1, Vector3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(motor->movementSettings->currentVelocity.z.get(), i * per_step, 1e-3f) << i;
  }
}

// A frame of no length in frame mode moves nothing and measures nothing: the velocity and the
// position stay finite, and the walk goes on at its speed.
TEST_F(GroundMotorStepTest, AFrameOfNoLengthLeavesTheWalkGoing) {
  const float forward = SlotFloatValue(kMmsForwardSpeedLimit);
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, -100.0f});
  motor->fixedStepMode = false;
  for (int i = 0; i < 80; ++i) {
    motor->moveInput = Vector3{0.0f, 0.0f, 1.0f};
    Step(kStep);
  }
  const Vector3 before = motor->movementSettings->currentVelocity;
  motor->moveInput = Vector3{0.0f, 0.0f, 1.0f};
  Step(0.0f);
  const Vector3 after = motor->movementSettings->currentVelocity;
  EXPECT_EQ(after.x.get(), before.x.get());
  EXPECT_EQ(after.z.get(), before.z.get());
  EXPECT_TRUE(std::isfinite(after.y.get()));
  float travelled = 0.0f;
  for (int i = 0; i < 20; ++i) {
    const float z = Position().z;
    motor->moveInput = Vector3{0.0f, 0.0f, 1.0f};
    Step(kStep);
    travelled += Position().z - z;
  }
  EXPECT_TRUE(std::isfinite(Position().x) && std::isfinite(Position().y));
  EXPECT_NEAR(travelled / (20 * kStep), forward, 0.01f);
}

TEST_F(GroundMotorStepTest, WithoutControlItFallsAndLandsButIgnoresTheInputs) {
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 3.0f, -100.0f});
  motor->controlEnabled = false;
  scripting::StartStubCallRecord();
  Run(motor, 100, Vector3{0.0f, 0.0f, 1.0f}, true);
  const std::vector<std::string> sent = SentMessages(scripting::StopStubCallRecord());
  EXPECT_TRUE(motor->isGrounded);
  EXPECT_FALSE(motor->jumpSettings->isJumping);
  EXPECT_EQ(Count(sent, "OnMotorJump"), 0u);
  EXPECT_EQ(Count(sent, "OnMotorLand"), 1u);
  EXPECT_NEAR(Position().y, 0.0f, 0.05f);
  EXPECT_EQ(Position().z, -100.0f);
  EXPECT_EQ(motor->moveInput.z.get(), 0.0f);  // cleared by each step
}

TEST_F(GroundMotorStepTest, ReleasingTheInputBrakesToAStandstill) {
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, -100.0f});
  Run(motor, 60, Vector3{0.0f, 0.0f, 1.0f});
  Run(motor, 60);
  EXPECT_EQ(MeasuredSpeed(motor, {}), 0.0f);
  EXPECT_TRUE(motor->isGrounded);
}

TEST_F(GroundMotorStepTest, ASlopeBeyondTheLimitSlidesTheCharacterDown) {
  const gref<GroundMotor> motor = MakeCharacter({63.0f, 8.0f, 0.0f});  // the slope is 6.2 high there
  auto on_the_slope = [&] {
    const float n = motor->contactNormal.y.get();
    return motor->isGrounded && n > 0.1f && n < 0.9f;
  };
  for (int i = 0; i < 100 && !on_the_slope(); ++i) Run(motor, 1);  // falls onto the slope
  ASSERT_TRUE(on_the_slope());
  EXPECT_TRUE(script().Call<bool>(fn::GroundMotor_IsSliding, motor));
  const engine::Vec3 landed = Position();
  Run(motor, 10);
  EXPECT_TRUE(on_the_slope());
  EXPECT_LT(Position().x, landed.x - 0.2f);  // downhill is toward -x
  EXPECT_LT(Position().y, landed.y);
}

TEST_F(GroundMotorStepTest, AStepBelowTheStepOffsetIsWalkedOnto) {
  // The step spans z 28 to 32 with its top at 0.2.
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, 24.0f});
  for (int i = 0; i < 200 && Position().z < 30.0f; ++i) Run(motor, 1, Vector3{0.0f, 0.0f, 1.0f});
  ASSERT_GE(Position().z, 30.0f);
  EXPECT_NEAR(Position().y, 0.2f, 0.05f);
  EXPECT_TRUE(motor->isGrounded);
}

TEST_F(GroundMotorStepTest, ATappedJumpReachesTheHeightOfItsJumpSpeed) {
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, 0.0f});
  Run(motor, 10);
  const float height = motor->jumpSettings->jumpHeight;
  const float gravity = motor->movementSettings->gravityAcceleration;
  const float speed = script().Call<float>(fn::GroundMotor_JumpSpeedForHeight, motor, height);
  EXPECT_NEAR(speed, std::sqrt(2.0f * height * gravity), 1e-5f);
  scripting::StartStubCallRecord();
  Run(motor, 1, {}, true);  // the tap
  const std::vector<std::string> sent = SentMessages(scripting::StopStubCallRecord());
  EXPECT_TRUE(motor->jumpSettings->isJumping);
  EXPECT_FALSE(motor->isGrounded);
  EXPECT_EQ(Count(sent, "OnMotorJump"), 1u);
  float top = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Run(motor, 1);
    top = std::max(top, Position().y);
  }
  // The height of that speed under gravity, less what the fixed steps lose.
  EXPECT_NEAR(top, height, 0.1f);
  EXPECT_TRUE(motor->isGrounded);
}

TEST_F(GroundMotorStepTest, HoldingJumpRisesByTheExtraHeightMore) {
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, 0.0f});
  Run(motor, 10);
  float top = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Run(motor, 1, {}, true);
    top = std::max(top, Position().y);
  }
  const float expected = motor->jumpSettings->jumpHeight + motor->jumpSettings->extraJumpHeight;
  EXPECT_NEAR(top, expected, 0.25f);
  EXPECT_TRUE(motor->isGrounded);  // landed, and no new jump from the held button
}

TEST_F(GroundMotorStepTest, LandingSendsItsMessageAndStartsThePlatformCoroutine) {
  const gref<GroundMotor> motor = MakeCharacter({0.0f, 0.0f, 0.0f});
  Run(motor, 10);
  Run(motor, 1, {}, true);
  ASSERT_FALSE(motor->isGrounded);
  scripting::StartStubCallRecord();
  for (int i = 0; i < 100 && !motor->isGrounded; ++i) Run(motor, 1);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  ASSERT_TRUE(motor->isGrounded);
  EXPECT_FALSE(motor->jumpSettings->isJumping);
  EXPECT_EQ(SentMessages(calls), std::vector<std::string>{"OnMotorLand"});
  EXPECT_EQ(CallsTo(calls, "UnityEngine.MonoBehaviour::StartCoroutine(IEnumerator)"), 1u);
}

TEST_F(GroundMotorStepTest, WalkingOffAnEdgeSendsTheFallMessageOnce) {
  // From the platform's top (1) toward -x, over its edge at -64, down to the floor.
  const gref<GroundMotor> motor = MakeCharacter({-62.0f, 1.0f, 0.0f});
  Run(motor, 5);
  ASSERT_TRUE(motor->isGrounded);
  scripting::StartStubCallRecord();
  for (int i = 0; i < 100 && Position().x > -66.0f; ++i) Run(motor, 1, Vector3{-1.0f, 0.0f, 0.0f});
  Run(motor, 30);
  const std::vector<std::string> sent = SentMessages(scripting::StopStubCallRecord());
  EXPECT_EQ(Count(sent, "OnMotorFall"), 1u);
  EXPECT_EQ(Count(sent, "OnMotorLand"), 1u);
  EXPECT_TRUE(motor->isGrounded);
  EXPECT_NEAR(Position().y, 0.0f, 0.05f);
}

TEST_F(GroundMotorStepTest, AMovingPlatformCarriesTheCharacterAndHandsItsVelocityOver) {
  engine::GameObject* platform = eng().scene().FindByName("Platform");
  ASSERT_NE(platform, nullptr);
  const gref<GroundMotor> motor = MakeCharacter({-60.0f, 1.0f, 0.0f});
  const float platform_speed = 1.0f;
  auto ride = [&](int steps, bool jump) {
    for (int i = 0; i < steps; ++i) {
      engine::Vec3 p = eng().scene().WorldPosition(platform->transform);
      p.x += platform_speed * kStep;
      eng().scene().SetWorldPosition(platform->transform, p);
      Run(motor, 1, {}, jump);
    }
  };
  ride(20, false);
  const float start_x = Position().x;
  const float platform_start = eng().scene().WorldPosition(platform->transform).x;
  ride(50, false);
  EXPECT_NEAR(Position().x - start_x,
              eng().scene().WorldPosition(platform->transform).x - platform_start, 0.05f);
  EXPECT_NEAR(Position().y, 1.0f, 0.05f);
  EXPECT_EQ(motor->platformSettings->currentPlatform.get().address, platform->transform->wrapper);
  EXPECT_NEAR(motor->platformSettings->platformVelocity.x.get(), platform_speed, 0.01f);
  ride(1, true);  // jumps off: TransferAndKeep carries the platform's velocity
  EXPECT_FALSE(motor->isGrounded);
  EXPECT_NEAR(motor->movementSettings->carriedVelocity.x.get(), platform_speed, 0.01f);
  const float air_x = Position().x;
  Run(motor, 10);  // the platform stands still now; the carried velocity moves the character
  EXPECT_NEAR(Position().x - air_x, platform_speed * 10 * kStep, 0.02f);
}

}  // namespace
}  // namespace firstpass_test
