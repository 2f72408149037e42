// The platform velocity coroutine's steps up to its subtraction: the checks of the first step,
// the two fixed-step waits and the one-frame wait, and its run under the engine's coroutine
// runner through the enumerator interface.
#include <vector>

#include "firstpass_fixture.h"
#include "ground_motor.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "platform_velocity_coroutine.h"
#include "platform_velocity_enumerator.h"
#include "player/managed/box.h"

namespace firstpass_test {
namespace {

class PlatformVelocityEnumeratorTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    motor_ = NewPlain<GroundMotor>("GroundMotor");
    motor_->movementSettings = NewPlain<MotorMovementSettings>("MotorMovementSettings");
    const auto platform = NewPlain<MotorPlatformSettings>("MotorPlatformSettings");
    script().Call(fn::MotorPlatformSettings_ctor, platform);
    motor_->platformSettings = platform;
    platform_ = MakeObject("platform");
    platform->currentPlatform = gref<Object>(platform_->transform->wrapper);
  }
  gref<PlatformVelocityEnumerator> NewEnumerator() {
    const auto e = NewPlain<PlatformVelocityEnumerator>("PlatformVelocityEnumerator");
    script().Call(fn::PlatformVelocityEnumerator_ctor, e, motor_);
    return e;
  }
  bool Advance(gref<PlatformVelocityEnumerator> e) {
    return script().Call<bool>(fn::PlatformVelocityEnumerator_Advance, e);
  }
  bool IsFixedStepWait(uint32_t object) {
    return object != 0 &&
           managed::IsInstanceOf(object, managed::FindClass("UnityEngine.WaitForFixedUpdate"));
  }
  gref<MotorPlatformSettings> Platform() { return motor_->platformSettings; }

  gref<GroundMotor> motor_;
  engine::GameObject* platform_ = nullptr;
};

TEST_F(PlatformVelocityEnumeratorTest, AFirstStepWithoutVelocityTransferFinishesAtOnce) {
  struct Case {
    bool enabled;
    int32_t mode;
  };
  for (const Case& c : std::vector<Case>{{false, kTransferAndKeep},
                                         {false, kTransferOnLeave},
                                         {true, kNoTransfer},
                                         {true, kLockToPlatform}}) {
    Platform()->platformEnabled = c.enabled;
    Platform()->transferMode = c.mode;
    Platform()->platformChanged = true;
    const auto e = NewEnumerator();
    EXPECT_FALSE(Advance(e)) << c.enabled << c.mode;
    EXPECT_EQ(e->state.get(), kEnumeratorFinished);
    EXPECT_FALSE(e->current);
  }
}

TEST_F(PlatformVelocityEnumeratorTest, ATakeOverWaitsTwoFixedStepsThenAFrameOnTheSamePlatform) {
  for (const int32_t mode : {kTransferOnLeave, kTransferAndKeep}) {
    Platform()->transferMode = mode;
    Platform()->platformChanged = true;
    motor_->isGrounded = true;
    const auto e = NewEnumerator();
    ASSERT_TRUE(Advance(e));
    EXPECT_EQ(e->state.get(), 2);
    EXPECT_EQ(e->savedPlatform.get().address, platform_->transform->wrapper);
    const uint32_t first_wait = e->current.get().address;
    EXPECT_TRUE(IsFixedStepWait(first_wait));
    ASSERT_TRUE(Advance(e));
    EXPECT_EQ(e->state.get(), 3);
    EXPECT_TRUE(IsFixedStepWait(e->current.get().address));
    EXPECT_NE(e->current.get().address, first_wait);  // a new wait instruction each time
    ASSERT_TRUE(Advance(e));
    EXPECT_EQ(e->state.get(), 4);
    const uint32_t boxed = e->current.get().address;
    ASSERT_TRUE(managed::IsInstanceOf(boxed, managed::FindClass("System.Int32")));
    EXPECT_EQ(script().Read<int32_t>(managed::UnboxAddress(boxed, managed::FindClass("System.Int32"))),
              1);
    EXPECT_FALSE(IsFixedStepWait(boxed));
  }
}

// Every road that ends the coroutine with velocity transfer on takes the platform's velocity, as
// it is at that step, off the character's: at once without a take-over, after the waits when the
// character left the platform (or the ground), or after the one-frame wait.
TEST_F(PlatformVelocityEnumeratorTest, ItsEndTakesThePlatformVelocityOffTheCharacters) {
  struct Case {
    const char* name;
    bool changed, grounded_at_last_wait;
    int advances;  // until it finishes
  };
  const Case cases[] = {
      {"no take-over", false, true, 1},
      {"off the platform's ground after the waits", true, false, 3},
      {"after the one-frame wait", true, true, 4},
  };
  for (const int32_t mode : {kTransferOnLeave, kTransferAndKeep}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " in mode " << mode);
      Platform()->platformEnabled = true;
      Platform()->transferMode = mode;
      Platform()->platformChanged = c.changed;
      motor_->isGrounded = c.grounded_at_last_wait;
      motor_->movementSettings->currentVelocity = Vector3{1.0f, 2.0f, 3.0f};
      const auto e = NewEnumerator();
      for (int i = 1; i < c.advances; ++i) ASSERT_TRUE(Advance(e)) << i;
      Platform()->platformVelocity = Vector3{0.5f, -1.0f, 2.0f};  // as it is at the last step
      EXPECT_FALSE(Advance(e));
      EXPECT_EQ(e->state.get(), kEnumeratorFinished);
      const Vector3 v = motor_->movementSettings->currentVelocity;
      EXPECT_EQ(v.x.get(), 0.5f);
      EXPECT_EQ(v.y.get(), 3.0f);
      EXPECT_EQ(v.z.get(), 1.0f);
    }
  }
}

TEST_F(PlatformVelocityEnumeratorTest, AFinishedEnumeratorStaysFinished) {
  const auto e = NewEnumerator();
  e->state = kEnumeratorFinished;
  motor_->movementSettings->currentVelocity = Vector3{1.0f, 2.0f, 3.0f};
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Advance(e));
  EXPECT_EQ(e->state.get(), kEnumeratorFinished);
  EXPECT_EQ(motor_->movementSettings->currentVelocity.x.get(), 1.0f);
}

TEST_F(PlatformVelocityEnumeratorTest, MakePlatformVelocityCoroutineGivesAnUnstartedEnumerator) {
  const auto e = gref<PlatformVelocityEnumerator>(
      script().Call<uint32_t>(fn::GroundMotor_MakePlatformVelocityCoroutine, motor_));
  ASSERT_TRUE(managed::IsInstanceOf(e.address, managed::FindClass("PlatformVelocityEnumerator")));
  EXPECT_EQ(e->state.get(), 0);
  EXPECT_EQ(e->motor.get(), motor_);
  EXPECT_FALSE(e->current);
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
}

// Started on a behaviour, the enumerator's first step runs at once; the next resumes after the
// frame's fixed step, the one after that after the next frame's.
TEST_F(PlatformVelocityEnumeratorTest, TheEngineStepsItThroughTheEnumeratorInterface) {
  eng().time().fixed_delta_time = 0.02f;
  Platform()->platformChanged = true;
  motor_->isGrounded = true;
  engine::GameObject* owner = MakeObject("owner");
  const uint32_t behaviour = AddBehaviour(owner, "EmptyScriptB");
  const auto e = NewEnumerator();
  eng().scripts().StartCoroutine(eng().scene().FindAs<engine::ScriptBehaviour>(behaviour),
                                 e.address, &script().ctx());
  EXPECT_EQ(e->state.get(), 2);
  Step(0.02f);
  EXPECT_EQ(e->state.get(), 3);
  Step(0.02f);
  EXPECT_EQ(e->state.get(), 4);  // still grounded on the same platform: one frame more
  e->state = kEnumeratorFinished;
  Step(0.02f);
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 0u);
}

}  // namespace
}  // namespace firstpass_test
