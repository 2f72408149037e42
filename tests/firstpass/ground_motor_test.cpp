// GroundMotor's queries, setters and platform test on motors built field by field: the shape of
// the motor's state each one reads, and which flag bits and thresholds count.
#include <cmath>
#include <vector>

#include "engine_stubs.h"
#include "firstpass_fixture.h"
#include "ground_motor.h"
#include "motor_jump_settings.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "motor_slide_settings.h"
#include "player/engine/physics.h"

namespace firstpass_test {
namespace {

// The tests call one script function at a time on a motor whose fields they write by hand. No
// level is loaded and no frame is stepped, so nothing moves the motor between setting a field and
// reading the answer. NewMotor builds the motor and Ask runs its queries that take no argument.
class GroundMotorTest : public FirstpassFixture {
 protected:
  // A motor object with its four settings objects (zero-filled; the platform and slide
  // settings constructed).
  gref<GroundMotor> NewMotor() {
    const auto motor = NewPlain<GroundMotor>("GroundMotor");
    // The movement and jump settings never run a constructor here, so their limits and flags stay
    // zero until a test writes them. A test has to set every limit it reads.
    motor->movementSettings = NewPlain<MotorMovementSettings>("MotorMovementSettings");
    motor->jumpSettings = NewPlain<MotorJumpSettings>("MotorJumpSettings");
    const auto platform = NewPlain<MotorPlatformSettings>("MotorPlatformSettings");
    // The constructor turns platform support on with kTransferAndKeep, and the slide constructor
    // below turns sliding on. Tests that leave these switches alone rely on that; zero-filled
    // settings would make their queries false for the wrong reason.
    script().Call(fn::MotorPlatformSettings_ctor, platform);
    motor->platformSettings = platform;
    const auto slide = NewPlain<MotorSlideSettings>("MotorSlideSettings");
    script().Call(fn::MotorSlideSettings_ctor, slide);
    motor->slideSettings = slide;
    return motor;
  }
  // R has to be named by the caller, while Signature is deduced from the query. Functions with
  // arguments beyond the motor go through script().Call directly.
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
  // Both factors are compared with the values read from their slots, so the expectation follows
  // the slots and holds no second copy of the numbers.
  EXPECT_EQ(s->slideSteerFactor.get(), SlotFloatValue(kMssSlideSteerFactor));
  EXPECT_EQ(s->slideSpeedFactor.get(), SlotFloatValue(kMssSlideSpeedFactor));
}

TEST_F(GroundMotorTest, MaxAccelerationIsTheGroundOrTheAirLimit) {
  const gref<GroundMotor> motor = NewMotor();
  // The two limits differ, so an answer taken from the wrong field fails.
  motor->movementSettings->groundAccelerationLimit = 30.0f;
  motor->movementSettings->airAccelerationLimit = 20.0f;
  EXPECT_EQ(script().Call<float>(fn::GroundMotor_MaxAcceleration, motor, true), 30.0f);
  EXPECT_EQ(script().Call<float>(fn::GroundMotor_MaxAcceleration, motor, false), 20.0f);
}

// The speed limit of a direction: the radius of the ellipse of the sideways limit across and the
// forward (or backward) limit along, whatever the direction's length or height. Without a
// sideways limit the ellipse is its axis: the z limit straight along, 0 in every other direction.
TEST_F(GroundMotorTest, TheSpeedLimitOfADirectionIsTheRadiusOfItsEllipse) {
  struct Case {
    float sideways;
    Vector3 direction;
    float limit;
  };
  // (0.6, 0.8) on the ellipse 3 across, 6 along: (0.6, 0.8 / 2) normalised, z scaled back by 2.
  const float diagonal = 3.0f / std::hypot(0.6f, 0.4f);
  // The diagonal comes to 3 / 0.721, about 4.16, which lies between the 3 across and the 6 along.
  // In {-2, 5, 0} neither the height 5 nor the length 2 counts, so the limit is still 3. The rows
  // with no sideways limit also require a finite answer where a forward to sideways ratio would
  // divide by zero.
  const Case cases[] = {
      {3.0f, {0.0f, 0.0f, 1.0f}, 6.0f},   {3.0f, {0.0f, 0.0f, -1.0f}, 4.0f},
      {3.0f, {1.0f, 0.0f, 0.0f}, 3.0f},   {3.0f, {-2.0f, 5.0f, 0.0f}, 3.0f},
      {3.0f, {0.0f, 0.0f, 0.0f}, 0.0f},   {3.0f, {0.6f, 0.0f, 0.8f}, diagonal},
      {0.0f, {0.0f, 0.0f, 1.0f}, 6.0f},   {0.0f, {0.0f, 0.0f, -2.0f}, 4.0f},
      {0.0f, {1.0f, 0.0f, 0.0f}, 0.0f},   {0.0f, {0.6f, 0.0f, 0.8f}, 0.0f},
      {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  const gref<GroundMotor> motor = NewMotor();
  // Forward and backward limits differ so that the sign of z shows in the result: 6 for +z, 4 for
  // -z. They stay fixed for all rows; only the sideways limit is rewritten in the loop.
  motor->movementSettings->forwardSpeedLimit = 6.0f;
  motor->movementSettings->backwardSpeedLimit = 4.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sideways << " (" << c.direction.x.get() << ", "
                                    << c.direction.y.get() << ", " << c.direction.z.get() << ")");
    motor->movementSettings->sidewaysSpeedLimit = c.sideways;
    EXPECT_NEAR(script().Call<float>(fn::GroundMotor_MaxSpeedInDirection, motor, c.direction),
                c.limit, 1e-5f);
  }
}

// A contact of the controller's move is the ground only when the move went down and its normal
// points up, steeper than the ground recorded so far in this move: a contact of a level or rising
// move, or with a level or downward normal, changes nothing.
TEST_F(GroundMotorTest, OnlyAContactMovingDownOntoAnUpwardNormalIsTheGround) {
  struct Case {
    const char* name;
    Vector3 normal, direction;
    float recorded;  // the y of the ground normal recorded so far
    bool ground;
  };
  // The last two rows sit on either side of a recorded 0.8: a normal with y 0.8 is not greater and
  // is ignored, one with y 1 replaces it. The wall's y of 0 likewise fails against a recorded 0,
  // so equality never counts as ground.
  const Case cases[] = {
      {"moving down onto a floor", {0, 1, 0}, {0, -1, 0}, 0.0f, true},
      {"moving down onto a slope", {0.6f, 0.8f, 0}, {0.6f, -0.8f, 0}, 0.0f, true},
      {"a level move onto a floor", {0, 1, 0}, {1, 0, 0}, 0.0f, false},
      {"a rising move", {0, 1, 0}, {0, 1, 0}, 0.0f, false},
      {"a wall", {1, 0, 0}, {0, -1, 0}, 0.0f, false},
      {"a ceiling", {0, -1, 0}, {0, -1, 0}, 0.0f, false},
      {"no steeper than the recorded ground", {0.6f, 0.8f, 0}, {0, -1, 0}, 0.8f, false},
      {"steeper than the recorded ground", {0, 1, 0}, {0, -1, 0}, 0.8f, true},
  };
  // One collider serves every row. The hits are filled in by hand, so the box only supplies a live
  // collider for the handler to record.
  const uint32_t collider = eng().physics().AddBoxCollider(MakeObject("floor"), {}, {4, 1, 4})->wrapper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted contact writes several fields of the motor, so each row starts from a new one,
    // with touchedPlatform empty.
    const gref<GroundMotor> motor = NewMotor();
    motor->contactNormal = Vector3{0, c.recorded, 0};
    // The 9s and the carried velocity of 1 are markers: an accepted contact turns them into 1 (the
    // hit's point) and 0, a rejected one leaves them, so both outcomes can be told apart.
    motor->movementSettings->lastContactPoint = Vector3{9, 9, 9};
    motor->movementSettings->carriedVelocity = Vector3{1, 0, 0};
    const auto hit =
        script().New<engine::ControllerHitLayout>(engine::class_name::kControllerColliderHit);
    hit->collider = collider;
    const Vector3 values[] = {Vector3{1, 0, 2}, c.normal, c.direction};
    // The order has to match that of values above: point, normal, direction. The layout keeps each
    // as three separate floats, hence the copy by component.
    script::be<float>* fields[] = {hit->point, hit->normal, hit->move_direction};
    for (int i = 0; i < 3; ++i) {
      fields[i][0] = values[i].x.get();
      fields[i][1] = values[i].y.get();
      fields[i][2] = values[i].z.get();
    }
    script().Call(fn::GroundMotor_HandleControllerHit, motor, hit.address);
    const Vector3 normal = motor->contactNormal;
    EXPECT_EQ(normal.y.get(), c.ground ? c.normal.y.get() : c.recorded);
    EXPECT_EQ(motor->movementSettings->lastContactPoint.x.get(), c.ground ? 1.0f : 9.0f);
    // Landing on ground also clears the velocity carried over from a platform; a rejected contact
    // must not.
    EXPECT_EQ(motor->movementSettings->carriedVelocity.x.get(), c.ground ? 0.0f : 1.0f);
    EXPECT_EQ(bool(motor->platformSettings->touchedPlatform), c.ground);
  }
}

TEST_F(GroundMotorTest, MovesWithPlatformNeedsSupportGroundOrLockAndAPlatform) {
  engine::GameObject* platform = MakeObject("platform");
  struct Case {
    bool enabled, grounded;
    int32_t mode;
    bool has_platform, expected;
  };
  // The lock replaces only the need to be grounded: ungrounded with kLockToPlatform is true, yet
  // the same mode is false once support is off or there is no platform. On the ground even
  // kNoTransfer moves with the platform.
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
    // The field refers to the platform's transform, not to its game object. Rows without a
    // platform keep the empty reference left by the constructor.
    if (c.has_platform) motor->platformSettings->currentPlatform = gref<Object>(platform->transform->wrapper);
    EXPECT_EQ(Ask<bool>(fn::GroundMotor_MovesWithPlatform, motor), c.expected)
        << c.enabled << c.grounded << c.mode << c.has_platform;
  }
}

TEST_F(GroundMotorTest, MovesWithPlatformIsFalseForADestroyedPlatform) {
  engine::GameObject* platform = MakeObject("platform");
  const gref<GroundMotor> motor = NewMotor();
  // Grounded, with support on by default and a platform set, the query would be true; only the
  // destruction below can make it false.
  motor->isGrounded = true;
  motor->platformSettings->currentPlatform = gref<Object>(platform->transform->wrapper);
  eng().scene().Destroy(platform->wrapper);
  // Destroy leaves the object queued, and this call carries the destruction out. The motor's field
  // still holds the old address, so the query has to ask whether the object is alive, not just
  // whether the reference is null.
  eng().scene().DestroyQueued(&script().ctx());
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_MovesWithPlatform, motor));
}

TEST_F(GroundMotorTest, TouchingTheCeilingIsTheAboveBitAlone) {
  const gref<GroundMotor> motor = NewMotor();
  // The bit is 2. The values 3, 6 and 7 hold it together with others and must still be true, which
  // a comparison for equality with 2 would miss; 1 and 4 lack it.
  for (const auto& [flags, expected] : std::vector<std::pair<int32_t, bool>>{
           {0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {6, true}, {7, true}}) {
    motor->movementSettings->lastCollisionFlags = flags;
    EXPECT_EQ(Ask<bool>(fn::GroundMotor_IsTouchingCeiling, motor), expected) << flags;
  }
}

TEST_F(GroundMotorTest, TheGroundTestComparesTheNormalStrictlyWithItsThreshold) {
  const gref<GroundMotor> motor = NewMotor();
  const float threshold = SlotFloatValue(kGmGroundContactThreshold);
  // The rows below expect a normal with y 0 not to be ground, which holds under a strict
  // comparison only while the threshold is not negative.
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
  // The two flags hold opposite values and are both flipped further down, so a query that reads
  // the other's field, or gives a constant, fails.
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
  // Switched on first because the zero-filled motor starts with control off; switching it off
  // alone would prove nothing.
  script().Call(fn::GroundMotor_SetControlEnabled, motor, true);
  EXPECT_TRUE(motor->controlEnabled);
  script().Call(fn::GroundMotor_SetControlEnabled, motor, false);
  EXPECT_FALSE(motor->controlEnabled);
}

// In the air, or with sliding not reported, the ground's steepness is not asked (its slope limit
// is never read).
TEST_F(GroundMotorTest, SlidingIsFalseInTheAirAndWhenNotReportedWithoutAskingTheSlope) {
  int slope_reads = 0;
  // The stub answers in place of the controller and counts its calls, so the test can show that
  // the slope limit was never asked for.
  script().BindStub(stub::CharacterController_get_slopeLimit, [&](uint32_t) {
    ++slope_reads;
    return 45.0f;
  });
  // Sliding stays enabled here by the constructor, so being in the air is the only reason for
  // false. The second motor is the reverse: grounded, with sliding switched off.
  const gref<GroundMotor> airborne = NewMotor();
  airborne->isGrounded = false;
  airborne->contactNormal = Vector3{1.0f, 0.0f, 0.0f};  // as steep as it gets
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsSliding, airborne));
  const gref<GroundMotor> unreported = NewMotor();
  unreported->isGrounded = true;
  unreported->slideSettings->slideEnabled = false;
  EXPECT_FALSE(Ask<bool>(fn::GroundMotor_IsSliding, unreported));
  // The count runs over both queries, so a single read by either one fails here.
  EXPECT_EQ(slope_reads, 0);
}

TEST_F(GroundMotorTest, DoNothingChangesNothing) {
  const gref<GroundMotor> motor = NewMotor();
  // The fields get values other than zero, so a call that reset the motor would show.
  motor->isGrounded = true;
  motor->moveInput = Vector3{1.0f, 2.0f, 3.0f};
  script().Call(fn::GroundMotor_DoNothing, motor);
  EXPECT_TRUE(motor->isGrounded);
  EXPECT_EQ(motor->moveInput.z.get(), 3.0f);
}

}  // namespace
}  // namespace firstpass_test
