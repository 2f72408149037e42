// GroundMotor's queries, setters and platform test on motors built field by field: the shape of
// the motor's state each one reads, and which flag bits and thresholds count.
#include <vector>

#include "engine_stubs.h"
#include "firstpass_fixture.h"
#include "ground_motor.h"
#include "motor_jump_settings.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "motor_slide_settings.h"

namespace firstpass_test {
namespace {

class GroundMotorTest : public FirstpassFixture {
 protected:
  // A motor object with its four settings objects (zero-filled; the platform and slide
  // settings constructed).
  gref<GroundMotor> NewMotor() {
    const auto motor = NewPlain<GroundMotor>("GroundMotor");
    motor->movementSettings = NewPlain<MotorMovementSettings>("MotorMovementSettings");
    motor->jumpSettings = NewPlain<MotorJumpSettings>("MotorJumpSettings");
    const auto platform = NewPlain<MotorPlatformSettings>("MotorPlatformSettings");
    script().Call(fn::MotorPlatformSettings_ctor, platform);
    motor->platformSettings = platform;
    const auto slide = NewPlain<MotorSlideSettings>("MotorSlideSettings");
    script().Call(fn::MotorSlideSettings_ctor, slide);
    motor->slideSettings = slide;
    return motor;
  }
  template <typename R, typename Signature>
  R Ask(const script::Fn<Signature>& query, gref<GroundMotor> motor) {
    return script().Call<R>(query, motor);
  }
};

TEST_F(GroundMotorTest, PlatformAndSlideSettingsStartWithTheirDefaults) {
  const gref<GroundMotor> motor = NewMotor();
  const gref<MotorPlatformSettings> p = motor->platformSettings;
  EXPECT_TRUE(p->platformEnabled);
  EXPECT_EQ(p->transferMode.get(), kTransferAndKeep);
  EXPECT_FALSE(p->touchedPlatform);
  EXPECT_FALSE(p->currentPlatform);
  EXPECT_FALSE(p->platformChanged);
  const gref<MotorSlideSettings> s = motor->slideSettings;
  EXPECT_TRUE(s->slideEnabled);
  EXPECT_EQ(s->slideSpeed.get(), 15.0f);
  EXPECT_EQ(s->slideSteerFactor.get(), SlotFloatValue(kMssSlideSteerFactor));
  EXPECT_EQ(s->slideSpeedFactor.get(), SlotFloatValue(kMssSlideSpeedFactor));
}

TEST_F(GroundMotorTest, MaxAccelerationIsTheGroundOrTheAirLimit) {
  const gref<GroundMotor> motor = NewMotor();
  motor->movementSettings->groundAccelerationLimit = 30.0f;
  motor->movementSettings->airAccelerationLimit = 20.0f;
  EXPECT_EQ(script().Call<float>(fn::GroundMotor_MaxAcceleration, motor, true), 30.0f);
  EXPECT_EQ(script().Call<float>(fn::GroundMotor_MaxAcceleration, motor, false), 20.0f);
}

TEST_F(GroundMotorTest, MovesWithPlatformNeedsSupportGroundOrLockAndAPlatform) {
  engine::GameObject* platform = MakeObject("platform");
  struct Case {
    bool enabled, grounded;
    int32_t mode;
    bool has_platform, expected;
  };
  const std::vector<Case> cases = {
      {true, true, kTransferAndKeep, true, true},   {true, true, kNoTransfer, true, true},
      {true, false, kTransferAndKeep, true, false}, {true, false, kTransferOnLeave, true, false},
      {true, false, kLockToPlatform, true, true},   {false, true, kTransferAndKeep, true, false},
      {false, false, kLockToPlatform, true, false}, {true, true, kTransferAndKeep, false, false},
      {true, false, kLockToPlatform, false, false},
  };
  for (const Case& c : cases) {
    const gref<GroundMotor> motor = NewMotor();
    motor->platformSettings->platformEnabled = c.enabled;
    motor->isGrounded = c.grounded;
    motor->platformSettings->transferMode = c.mode;
    if (c.has_platform) motor->platformSettings->currentPlatform = gref<Object>(platform->transform->wrapper);
    EXPECT_EQ(Ask<bool>(fn::GroundMotor_MovesWithPlatform, motor), c.expected)
        << c.enabled << c.grounded << c.mode << c.has_platform;
  }
}

TEST_F(GroundMotorTest, MovesWithPlatformIsFalseForADestroyedPlatform) {
  engine::GameObject* platform = MakeObject("platform");
  const gref<GroundMotor> motor = NewMotor();
  motor->isGrounded = true;
  motor->platformSettings->currentPlatform = gref<Object>(platform->transform->wrapper);
  eng().scene().Destroy(platform->wrapper);
  eng().scene().DestroyQueued(&script().ctx());
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_MovesWithPlatform, motor));
}

TEST_F(GroundMotorTest, TouchingTheCeilingIsTheAboveBitAlone) {
  const gref<GroundMotor> motor = NewMotor();
  for (const auto& [flags, expected] : std::vector<std::pair<int32_t, bool>>{
           {0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {6, true}, {7, true}}) {
    motor->movementSettings->lastCollisionFlags = flags;
    EXPECT_EQ(Ask<bool>(fn::GroundMotor_IsTouchingCeiling, motor), expected) << flags;
  }
}

TEST_F(GroundMotorTest, TheGroundTestComparesTheNormalStrictlyWithItsThreshold) {
  const gref<GroundMotor> motor = NewMotor();
  const float threshold = SlotFloatValue(kGmGroundContactThreshold);
  ASSERT_GE(threshold, 0.0f);
  for (const auto& [y, expected] : std::vector<std::pair<float, bool>>{
           {0.0f, false}, {threshold, false}, {-1.0f, false}, {threshold + 0.01f, true},
           {1.0f, true}}) {
    motor->contactNormal = Vector3{0.0f, y, 0.0f};
    EXPECT_EQ(Ask<bool>(fn::GroundMotor_TestGroundContact, motor), expected) << y;
  }
}

TEST_F(GroundMotorTest, TheStateQueriesReadTheirFields) {
  const gref<GroundMotor> motor = NewMotor();
  motor->isGrounded = true;
  motor->jumpSettings->isJumping = false;
  motor->moveInput = Vector3{0.5f, 0.0f, -0.25f};
  EXPECT_TRUE(Ask<bool>(fn::GroundMotor_IsGrounded, motor));
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsJumping, motor));
  const Vector3 input = Ask<Vector3>(fn::GroundMotor_GetMoveInput, motor);
  EXPECT_EQ(input.x.get(), 0.5f);
  EXPECT_EQ(input.y.get(), 0.0f);
  EXPECT_EQ(input.z.get(), -0.25f);
  motor->isGrounded = false;
  motor->jumpSettings->isJumping = true;
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsGrounded, motor));
  EXPECT_TRUE(Ask<bool>(fn::GroundMotor_IsJumping, motor));
}

TEST_F(GroundMotorTest, SetControlEnabledSetsTheSwitch) {
  const gref<GroundMotor> motor = NewMotor();
  script().Call(fn::GroundMotor_SetControlEnabled, motor, true);
  EXPECT_TRUE(motor->controlEnabled);
  script().Call(fn::GroundMotor_SetControlEnabled, motor, false);
  EXPECT_FALSE(motor->controlEnabled);
}

// In the air, or with sliding not reported, the ground's steepness is not asked (its slope limit
// is never read).
TEST_F(GroundMotorTest, SlidingIsFalseInTheAirAndWhenNotReportedWithoutAskingTheSlope) {
  int slope_reads = 0;
  script().BindStub(stub::CharacterController_get_slopeLimit, [&](uint32_t) {
    ++slope_reads;
    return 45.0f;
  });
  const gref<GroundMotor> airborne = NewMotor();
  airborne->isGrounded = false;
  airborne->contactNormal = Vector3{1.0f, 0.0f, 0.0f};  // as steep as it gets
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsSliding, airborne));
  const gref<GroundMotor> unreported = NewMotor();
  unreported->isGrounded = true;
  unreported->slideSettings->slideEnabled = false;
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsSliding, unreported));
  EXPECT_EQ(slope_reads, 0);
}

TEST_F(GroundMotorTest, DoNothingChangesNothing) {
  const gref<GroundMotor> motor = NewMotor();
  motor->isGrounded = true;
  motor->moveInput = Vector3{1.0f, 2.0f, 3.0f};
  script().Call(fn::GroundMotor_DoNothing, motor);
  EXPECT_TRUE(motor->isGrounded);
  EXPECT_EQ(motor->moveInput.z.get(), 3.0f);
}

}  // namespace
}  // namespace firstpass_test
