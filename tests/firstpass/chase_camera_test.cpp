// ChaseCamera on the engine, following a body whose ThirdPersonMover stands still (its state is
// set by hand): the realignment at start and by the button, the hold window, the reversal for a
// backing-up mover, the trailing distance, and the aim with its correction toward a body that
// stands above the upper framing ray.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chase_camera.h"
#include "firstpass_fixture.h"
#include "player/engine/input.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"
#include "third_person_mover.h"

namespace firstpass_test {
namespace {

constexpr float kFrame = 0.02f;
constexpr uint16_t kRightThumb = 0x0080;
constexpr float kDegrees = 180.0f / 3.14159265f;

// b - a the shorter way round, in (-180, 180].
float Turn(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
float AngleBetween(engine::Vec3 a, engine::Vec3 b) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
  const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  return std::acos(std::clamp(dot / (la * lb), -1.0f, 1.0f)) * kDegrees;
}

class ChaseCameraTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    // The body: a controller whose volume's centre is 1 above the position and its top 2.
    body_ = MakeObject("Hero");
    engine::CharacterController* c = eng().physics().AddCharacterController(body_);
    c->center = {0.0f, 1.0f, 0.0f};
    engine::ScriptBehaviour* mover =
        eng().scene().AddScript(body_, managed::FindClass("ThirdPersonMover"), &script().ctx());
    ASSERT_NE(mover, nullptr);
    mover->enabled = false;  // its state is the test's
    mover_ = gref<ThirdPersonMover>(mover->wrapper);
    camera_object_ = MakeObject("Chase View");
    camera_ = eng().render().AddCamera(camera_object_);
    eng().scene().SetWorldPosition(camera_object_->transform, {0.0f, 5.0f, -20.0f});
    chase_ = AddBehaviourOf<ChaseCamera>(body_, "ChaseCamera");
    chase_->drivenCamera = gref<Object>(camera_object_->transform->wrapper);
  }
  void SetBodyYaw(float yaw) {
    eng().scene().SetWorldRotation(body_->transform, engine::Quat::Euler(0.0f, yaw, 0.0f));
  }
  void SetCameraYaw(float yaw) {
    eng().scene().SetWorldRotation(camera_object_->transform, engine::Quat::Euler(0.0f, yaw, 0.0f));
  }
  float CameraYaw() {
    return eng().scene().WorldRotation(camera_object_->transform).EulerAngles().y;
  }
  engine::Vec3 Centre() {
    const engine::Vec3 p = eng().scene().WorldPosition(body_->transform);
    return {p.x, p.y + 1.0f, p.z};
  }
  float HorizontalDistance() {
    const engine::Vec3 c = Centre();
    const engine::Vec3 p = eng().scene().WorldPosition(camera_object_->transform);
    return std::hypot(p.x - c.x, p.z - c.z);
  }
  // The first frames: the start-up realigns the camera behind the body.
  void Settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) Step(kFrame);
  }
  void PressRealign(bool held) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = held ? kRightThumb : 0;
    eng().input().SetPad(0, pad);
  }

  engine::GameObject* body_ = nullptr;
  engine::GameObject* camera_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
  gref<ThirdPersonMover> mover_;
  gref<ChaseCamera> chase_;
};

TEST_F(ChaseCameraTest, StartUpTakesTheOffsetsAndSwingsTheCameraBehindTheBody) {
  SetBodyYaw(90.0f);
  Step(kFrame);
  // With the hold window open (the mover's steering time is 0) only the realignment turns it.
  EXPECT_GT(CameraYaw(), 80.0f);
  EXPECT_EQ(chase_->middleOffset.y.get(), 1.0f);
  EXPECT_EQ(chase_->topOffset.y.get(), 2.0f);
  Settle();
  EXPECT_NEAR(CameraYaw(), 90.0f, 2.0f);
  EXPECT_FALSE(chase_->realigning);
  EXPECT_NEAR(HorizontalDistance(), chase_->trailDistance.get(), 1e-3f);
  // Behind: on the side opposite to the body's heading (+x).
  EXPECT_LT(eng().scene().WorldPosition(camera_object_->transform).x, -3.9f);
  EXPECT_NEAR(eng().scene().WorldPosition(camera_object_->transform).y,
              Centre().y + chase_->riseHeight.get(), 0.01f);
}

TEST_F(ChaseCameraTest, InsideTheHoldWindowTheCameraKeepsItsYaw) {
  Settle();
  ASSERT_NEAR(CameraYaw(), 0.0f, 1.0f);
  SetBodyYaw(60.0f);
  mover_->inputStateTime = 0.0f;
  Settle(20);
  EXPECT_NEAR(Turn(CameraYaw(), 0.0f), 0.0f, 0.5f);
  mover_->inputStateTime = chase_->yawHoldWindow.get() + 0.5f;
  Settle(60);
  EXPECT_NEAR(CameraYaw(), 60.0f, 2.0f);
  EXPECT_NEAR(HorizontalDistance(), chase_->trailDistance.get(), 1e-3f);
}

TEST_F(ChaseCameraTest, ABackingUpMoverReversesTheGoalBeyondAGapOf160) {
  Settle();
  mover_->inputStateTime = chase_->yawHoldWindow.get() + 1.0f;
  struct Case {
    float camera_yaw;
    bool backing_up;
    float goal;  // the yaw the camera turns toward
  };
  // Body yaw 0. The gap is the plain difference of the wrapped angles (350 is 350 from 0).
  const std::vector<Case> cases = {
      {170.0f, true, 180.0f}, {170.0f, false, 0.0f}, {160.0f, true, 0.0f},
      {350.0f, true, 180.0f}, {350.0f, false, 0.0f}, {100.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.camera_yaw << " backing " << c.backing_up);
    SetCameraYaw(c.camera_yaw);
    chase_->yawVelocity = 0.0f;
    mover_->backingUp = c.backing_up;
    Step(kFrame);
    const float turned = Turn(c.camera_yaw, CameraYaw());
    const float wanted = Turn(c.camera_yaw, c.goal);
    EXPECT_NE(turned, 0.0f);
    EXPECT_GT(turned * wanted, 0.0f) << "turned " << turned << " toward " << wanted;
    EXPECT_LE(std::fabs(turned), std::fabs(wanted));
  }
}

TEST_F(ChaseCameraTest, TheRealignButtonOverridesTheHoldWindowUntilTheGapCloses) {
  Settle();
  SetBodyYaw(90.0f);
  mover_->inputStateTime = 0.0f;
  Settle(10);
  ASSERT_NEAR(Turn(CameraYaw(), 0.0f), 0.0f, 0.5f);
  PressRealign(true);
  Step(kFrame);
  EXPECT_TRUE(chase_->realigning);
  PressRealign(false);
  Settle(60);
  EXPECT_NEAR(CameraYaw(), 90.0f, 2.0f);
  EXPECT_FALSE(chase_->realigning);
}

TEST_F(ChaseCameraTest, DuringAJumpTheHeightGoalRisesOnlyByMoreThanItsStep) {
  Settle();
  const float start_goal = chase_->goalHeight;
  mover_->inJump = true;
  struct Case {
    float body_y;
    bool replaced;
  };
  for (const Case& c : std::vector<Case>{{3.0f, false}, {5.0f, false}, {5.5f, true}, {-1.0f, true}}) {
    SCOPED_TRACE(c.body_y);
    chase_->goalHeight = start_goal;
    eng().scene().SetWorldPosition(body_->transform, {0.0f, c.body_y, 0.0f});
    Step(kFrame);
    const float new_goal = c.body_y + 1.0f + chase_->riseHeight.get();
    EXPECT_FLOAT_EQ(chase_->goalHeight, c.replaced ? new_goal : start_goal);
  }
}

TEST_F(ChaseCameraTest, TheAimLooksDownTheSetSlopeAndTurnsUpTowardABodyAboveTheTopRay) {
  Settle();
  const float trail = chase_->trailDistance, rise = chase_->riseHeight;
  const engine::Vec3 camera_at = eng().scene().WorldPosition(camera_object_->transform);
  auto forward = [&] { return eng().scene().Forward(camera_object_->transform); };
  // First stage only: the body's centre lies below the upper framing ray.
  const engine::Vec3 plain = forward();
  EXPECT_NEAR(std::asin(-plain.y) * kDegrees, std::atan(rise / trail) * kDegrees, 0.01f);
  EXPECT_NEAR(plain.x, 0.0f, 1e-5f);
  // A centre well above the upper ray: the camera turns up until that ray about meets it.
  const engine::Vec3 high{0.0f, camera_at.y + 1.5f, camera_at.z + trail};
  script().Call(fn::ChaseCamera_AimCamera, chase_, Vector3{high.x, high.y, high.z},
                Vector3{0.0f, 0.0f, 0.0f});
  const engine::Ray top =
      eng().render().ViewportPointToRay(camera_, {0.5f, chase_->headScreenLimit.get(), 1.0f});
  const engine::Vec3 to_high{high.x - top.origin.x, high.y - top.origin.y, high.z - top.origin.z};
  EXPECT_LT(AngleBetween(top.direction, to_high), 3.0f);
  EXPECT_GT(std::asin(forward().y) * kDegrees, 0.0f);  // now looking up
}

}  // namespace
}  // namespace firstpass_test
