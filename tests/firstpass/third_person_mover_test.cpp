// ThirdPersonMover's queries and the gates of its jump start and fall on movers built field by
// field (its constructor and motion need engine operations of their own).
#include <vector>

#include "firstpass_fixture.h"
#include "third_person_mover.h"

namespace firstpass_test {
namespace {

// The mover here is a plain object whose fields the tests write by hand. A test sets the fields
// that one method reads, calls that method through the script runtime, and then checks the return
// value or the fields it wrote. No frame of the mover runs in between, so a changed field is the
// work of the method called. Time-dependent methods still read the engine's clock, which a test
// must advance before the call.
class ThirdPersonMoverTest : public FirstpassFixture {
 protected:
  gref<ThirdPersonMover> NewMover() {
    const auto m = NewPlain<ThirdPersonMover>("ThirdPersonMover");
    // Control and jumping start switched on, so a test that expects a refusal has to close the
    // gate it is about.
    m->controlEnabled = true;
    m->jumpAllowed = true;
    return m;
  }
  // Advances the engine's clock to `time` in frames of `dt` (nothing of the mover runs).
  void RunClockTo(float time, float dt = 0.25f) {
    while (eng().time().time < time) Step(dt);
  }
};

// The flags form a bit set in which 4 marks contact below. 3 has both lower bits set and still
// means not on the ground, while 6 = 4 + 2 counts as on the ground although another bit is set.
TEST_F(ThirdPersonMoverTest, OnGroundIsTheBelowBitAlone) {
  const auto m = NewMover();
  for (const auto& [flags, expected] : std::vector<std::pair<int32_t, bool>>{
           {0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {6, true}}) {
    m->moveCollisionFlags = flags;
    EXPECT_EQ(script().Call<bool>(fn::ThirdPersonMover_IsOnGround, m), expected) << flags;
  }
}

// The numbers are exactly representable in binary, so plain equality is enough for the floats.
TEST_F(ThirdPersonMoverTest, TheQueriesReadTheirFields) {
  const auto m = NewMover();
  m->groundSpeed = 3.5f;
  m->inJump = true;
  m->heading = Vector3{0.0f, 0.0f, -1.0f};
  m->backingUp = true;
  m->inputStateTime = 0.75f;
  m->pastApex = true;
  EXPECT_EQ(script().Call<float>(fn::ThirdPersonMover_GetGroundSpeed, m), 3.5f);
  EXPECT_TRUE(script().Call<bool>(fn::ThirdPersonMover_IsInJump, m));
  EXPECT_EQ(script().Call<Vector3>(fn::ThirdPersonMover_GetHeading, m).z.get(), -1.0f);
  EXPECT_TRUE(script().Call<bool>(fn::ThirdPersonMover_IsBackingUp, m));
  EXPECT_EQ(script().Call<float>(fn::ThirdPersonMover_GetInputStateTime, m), 0.75f);
  EXPECT_TRUE(script().Call<bool>(fn::ThirdPersonMover_IsPastApex, m));
  // The three flags are cleared and asked again, because a query that returned true whatever its
  // field held would pass the first half.
  m->inJump = false;
  m->backingUp = false;
  m->pastApex = false;
  EXPECT_FALSE(script().Call<bool>(fn::ThirdPersonMover_IsInJump, m));
  EXPECT_FALSE(script().Call<bool>(fn::ThirdPersonMover_IsBackingUp, m));
  EXPECT_FALSE(script().Call<bool>(fn::ThirdPersonMover_IsPastApex, m));
}

// At clock 1.0 with the last ground contact at 0.75, the time since contact is 0.25. A grace of
// 0.25 is already over, 0.5 still holds, and 0 does not hold. Quarters are exact in binary, so the
// equal case really tests the strict comparison.
TEST_F(ThirdPersonMoverTest, GroundedRecentlyIsStrictlyWithinTheGrace) {
  RunClockTo(1.0f);
  const auto m = NewMover();
  m->groundedTime = 0.75f;
  for (const auto& [grace, expected] : std::vector<std::pair<float, bool>>{
           {0.25f, false}, {0.5f, true}, {0.0f, false}}) {
    m->groundedGrace = grace;
    EXPECT_EQ(script().Call<bool>(fn::ThirdPersonMover_WasGroundedRecently, m), expected) << grace;
  }
}

// Each failed test of the jump start leaves the vertical velocity (and all else) as it was.
TEST_F(ThirdPersonMoverTest, AJumpStartsOnlyAfterTheCooldownOnTheGroundAllowedAndPressed) {
  RunClockTo(2.0f);
  struct Case {
    const char* what;
    float start_time, cooldown;
    int32_t flags;
    bool allowed;
    float press_time, window;
  };
  // A row closes one gate and leaves the others open at clock 2.0. In the cooldown row 1.75 + 0.5
  // = 2.25 is still ahead, while 0 + 0.5 has passed. A press at 1.9 with a window of 0.5 lasts
  // until 2.4; one at 1.5 ends at exactly 2.0, which already counts as too late.
  const std::vector<Case> cases = {
      {"in the cooldown", 1.75f, 0.5f, 4, true, 1.9f, 0.5f},
      {"in the air", 0.0f, 0.5f, 0, true, 1.9f, 0.5f},
      {"not allowed", 0.0f, 0.5f, 4, false, 1.9f, 0.5f},
      {"press window ended exactly", 0.0f, 0.5f, 4, true, 1.5f, 0.5f},
      {"no press", 0.0f, 0.5f, 4, true, -10.0f, 0.5f},
  };
  for (const Case& c : cases) {
    const auto m = NewMover();
    m->jumpStartTime = c.start_time;
    m->jumpCooldown = c.cooldown;
    m->moveCollisionFlags = c.flags;
    m->jumpAllowed = c.allowed;
    m->jumpPressTime = c.press_time;
    m->jumpPressWindow = c.window;
    // A value that no launch would give, so a jump that started by mistake shows as a changed
    // velocity.
    m->verticalVelocity = -1.0f;
    script().Call(fn::ThirdPersonMover_TryStartJump, m);
    EXPECT_EQ(m->verticalVelocity.get(), -1.0f) << c.what;
    EXPECT_FALSE(m->inJump) << c.what;
  }
}

TEST_F(ThirdPersonMoverTest, FallingAcceleratesInTheAirStopsOnTheGroundAndNotWithoutControl) {
  Step(0.25f);  // the frame time the operations read
  const auto m = NewMover();
  m->fallAcceleration = 20.0f;
  m->pastApex = true;  // no apex to announce
  m->verticalVelocity = 2.0f;
  script().Call(fn::ThirdPersonMover_ApplyFallAcceleration, m);
  EXPECT_EQ(m->verticalVelocity.get(), -3.0f);  // 2 - 20 x 0.25
  // With the ground bit set, the -3 left by the previous call is replaced by 0 and not accelerated
  // further.
  m->moveCollisionFlags = 4;
  script().Call(fn::ThirdPersonMover_ApplyFallAcceleration, m);
  EXPECT_EQ(m->verticalVelocity.get(), 0.0f);
  // Back in the air, so the missing control is the one reason left for the velocity to stay at 2;
  // with control it would become -3 again.
  m->moveCollisionFlags = 0;
  m->controlEnabled = false;
  m->verticalVelocity = 2.0f;
  script().Call(fn::ThirdPersonMover_ApplyFallAcceleration, m);
  EXPECT_EQ(m->verticalVelocity.get(), 2.0f);
}

TEST_F(ThirdPersonMoverTest, TheLaunchSpeedAndTheSubStepsAreVirtual) {
  const ClassHandle cls = managed::FindClass("ThirdPersonMover");
  ASSERT_NE(cls, 0u);
  const auto m = NewMover();
  // The slot's target in the object's own method table is compared with the function's address.
  // Nothing is called, so the mover needs no set-up, and a method moved to another slot or made
  // non-virtual is noticed here.
  EXPECT_EQ(managed::VirtualTarget(m.address, kSlotTpmIsOnGround), fn::ThirdPersonMover_IsOnGround.address);
  EXPECT_EQ(managed::VirtualTarget(m.address, kSlotTpmSetUpMover), fn::ThirdPersonMover_SetUpMover.address);
  EXPECT_EQ(managed::VirtualTarget(m.address, kSlotTpmMain), fn::ThirdPersonMover_Main.address);
  EXPECT_EQ(managed::VirtualTarget(m.address, kSlotTpmLaunchSpeedForHeight),
            fn::ThirdPersonMover_LaunchSpeedForHeight.address);
}

}  // namespace
}  // namespace firstpass_test
