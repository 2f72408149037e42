// The orbit, follow and look-at cameras driven by the engine's frames: the orbit under the first
// pad's right stick within its pitch limits, the follow camera's yaw taking the shorter way and
// its fixed distance, and the look-at camera's instant and damped turns.
#include <cmath>
#include <vector>

#include "firstpass_fixture.h"
#include "follow_camera.h"
#include "look_at_camera.h"
#include "orbit_camera.h"
#include "player/engine/input.h"
#include "player/engine/physics.h"

namespace firstpass_test {
namespace {

// Moves three kinds of camera by stepping whole engine frames of a fixed length and checks where
// they end up and what they face. Each test places the target, attaches one behaviour, hands it
// the target's transform and then steps; nothing moves between steps. Results are read from the
// scene's world positions and rotations, so the tests cover what the behaviours do to the
// transforms as well as their fields.
constexpr float kFrame = 0.02f;

class CamerasMotionTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    target_ = MakeObject("Target");
    // Off the origin on every axis, so a camera that ignores the target's position cannot pass.
    eng().scene().SetWorldPosition(target_->transform, {2.0f, 1.0f, 3.0f});
    camera_ = MakeObject("Camera");
  }
  engine::Vec3 At(engine::GameObject* go) { return eng().scene().WorldPosition(go->transform); }
  float Yaw(engine::GameObject* go) {
    return eng().scene().WorldRotation(go->transform).EulerAngles().y;
  }
  // The angle between the camera's forward axis and the direction to the target, in degrees.
  float AngleOffTarget() {
    const engine::Vec3 f = eng().scene().Forward(camera_->transform);
    const engine::Vec3 c = At(camera_), t = At(target_);
    const double dx = t.x - c.x, dy = t.y - c.y, dz = t.z - c.z;
    // The dot product over both lengths gives the cosine. Rounding can lift it just above 1, where
    // acos returns NaN, hence the fmin below. The camera must not sit on the target, as the
    // distance is a divisor.
    const double fl = std::sqrt(double{f.x} * f.x + double{f.y} * f.y + double{f.z} * f.z);
    const double cosine = (f.x * dx + f.y * dy + f.z * dz) / (fl * std::sqrt(dx * dx + dy * dy + dz * dz));
    return static_cast<float>(std::acos(std::fmin(1.0, cosine)) * 57.29577951308232);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }

  engine::GameObject* target_ = nullptr;
  engine::GameObject* camera_ = nullptr;
};

TEST_F(CamerasMotionTest, TheOrbitTurnsWithTheStickAndHoldsItsPitchAtTheLimits) {
  // The body is there only to show that the orbit camera freezes its rotation by the end of the
  // first frame.
  engine::Rigidbody* body = eng().physics().AddRigidbody(camera_);
  const auto orbit = AddBehaviourOf<OrbitCamera>(camera_, "OrbitCamera");
  orbit->target = gref<Object>(target_->transform->wrapper);
  Frames(1);
  EXPECT_TRUE(body->freeze_rotation);
  // No input: at the target plus (0, 0, -d), looking along +z.
  const float d = orbit->orbitDistance;
  EXPECT_NEAR(At(camera_).x, 2.0f, 1e-4f);
  EXPECT_NEAR(At(camera_).y, 1.0f, 1e-4f);
  EXPECT_NEAR(At(camera_).z, 3.0f - d, 1e-4f);
  struct Case {
    float pitch_axis;
    float pitch;  // held there
  };
  // A positive pitch axis lowers the pitch (the camera goes below the target), a negative one
  // raises it.
  for (const Case& c : std::vector<Case>{{1.0f, -20.0f}, {-1.0f, 80.0f}}) {
    SCOPED_TRACE(c.pitch);
    const float yaw_before = orbit->yaw;
    RightStick(0.5f, c.pitch_axis);
    // 100 frames are 2 seconds, enough to reach the limit even in the second case, which travels
    // from -20 up to 80. The exact comparison that follows works because the held pitch is the
    // limit itself.
    Frames(100);
    EXPECT_EQ(orbit->pitch.get(), c.pitch);
    EXPECT_GT(orbit->yaw.get(), yaw_before + 100.0f);  // not wrapped
    const engine::Vec3 from_target{At(camera_).x - 2.0f, At(camera_).y - 1.0f, At(camera_).z - 3.0f};
    EXPECT_NEAR(std::sqrt(from_target.x * from_target.x + from_target.y * from_target.y +
                          from_target.z * from_target.z),
                d, 1e-3f);
    // The height over the distance is the sine of the pitch: about 0.985 of d above the target at
    // 80 and 0.342 of d below it at -20.
    EXPECT_NEAR(std::asin(from_target.y / d) * 57.29578f, c.pitch, 0.01f);
    EXPECT_LT(AngleOffTarget(), 0.05f);
  }
  // The target moves: the camera follows it exactly.
  RightStick(0.0f, 0.0f);
  Frames(1);
  // Taken with the stick centred, so the orbit angles stay put and only the target's move can
  // change the camera's position.
  const engine::Vec3 offset{At(camera_).x - At(target_).x, At(camera_).y - At(target_).y,
                            At(camera_).z - At(target_).z};
  eng().scene().SetWorldPosition(target_->transform, {10.0f, 4.0f, -2.0f});
  Frames(1);
  EXPECT_NEAR(At(camera_).x - 10.0f, offset.x, 1e-3f);
  EXPECT_NEAR(At(camera_).y - 4.0f, offset.y, 1e-3f);
  EXPECT_NEAR(At(camera_).z + 2.0f, offset.z, 1e-3f);
}

TEST_F(CamerasMotionTest, TheFollowCameraTurnsTheShortWayAtItsDistanceAndLooksAtTheTarget) {
  eng().scene().SetWorldRotation(target_->transform, engine::Quat::Euler(0.0f, 350.0f, 0.0f));
  const auto follow = AddBehaviourOf<FollowCamera>(camera_, "FollowCamera");
  follow->target = gref<Object>(target_->transform->wrapper);
  // Four seconds let the damped yaw settle near 350, so that the turn to 10 starts from a known
  // side: 20 degrees through 0, or 340 through 180.
  Frames(200);
  ASSERT_NEAR(Yaw(camera_), 350.0f, 0.5f);
  eng().scene().SetWorldRotation(target_->transform, engine::Quat::Euler(0.0f, 10.0f, 0.0f));
  // A camera stuck at 350 would also stay inside the allowed band, so the crossing of 0 is
  // recorded separately.
  bool through_zero = false;
  for (int i = 0; i < 200; ++i) {
    Step(kFrame);
    const float yaw = Yaw(camera_);
    EXPECT_TRUE(yaw >= 349.0f || yaw <= 10.5f) << yaw;  // never the long way through 180
    through_zero = through_zero || yaw < 5.0f;
    const engine::Vec3 c = At(camera_), t = At(target_);
    // Checked on every frame of the turn: the horizontal distance is exact at once, while yaw and
    // height are damped.
    EXPECT_NEAR(std::hypot(c.x - t.x, c.z - t.z), follow->followDistance.get(), 1e-3f);
    EXPECT_LT(AngleOffTarget(), 0.05f);
  }
  EXPECT_TRUE(through_zero);
  EXPECT_NEAR(Yaw(camera_), 10.0f, 0.5f);
  EXPECT_NEAR(At(camera_).y, 1.0f + follow->heightOffset.get(), 0.01f);
}

TEST_F(CamerasMotionTest, TheLookAtCameraTurnsAtOnceOrByItsDampingTimesTheFrameTime) {
  struct Case {
    const char* what;
    bool smooth;
    float damping;
    bool faces_after_one_frame, turns;
  };
  const std::vector<Case> cases = {
      {"instant", false, 0.0f, true, true},
      {"damped with a fraction of 1", true, 1.0f / kFrame, true, true},
      {"damped by 0", true, 0.0f, false, false},
      {"damped part of the way", true, 5.0f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* viewer = MakeObject(c.what);
    eng().scene().SetWorldPosition(viewer->transform, {-5.0f, 1.0f, -5.0f});
    const auto look = AddBehaviourOf<LookAtCamera>(viewer, "LookAtCamera");
    look->lookTarget = gref<Object>(target_->transform->wrapper);
    look->smoothTurn = c.smooth;
    look->turnDamping = c.damping;
    // AngleOffTarget measures from camera_, so it has to point at this case's viewer.
    camera_ = viewer;
    const float before = AngleOffTarget();
    // The target is 7 across and 8 ahead of the viewer, about 41 degrees from +z. A small starting
    // angle would make the two checks below meaningless.
    ASSERT_GT(before, 10.0f);
    Step(kFrame);
    const float after = AngleOffTarget();
    EXPECT_EQ(after < 0.05f, c.faces_after_one_frame) << after;
    EXPECT_EQ(after < before - 0.01f, c.turns) << after;
    eng().scene().Destroy(viewer->wrapper);
    Step(kFrame);
  }
}

}  // namespace
}  // namespace firstpass_test
