// OrbitCamera: its defaults, the pitch's single wrap and clamp, and the frame without a target.
#include <vector>

#include "engine_stubs.h"
#include "firstpass_fixture.h"
#include "orbit_camera.h"

namespace firstpass_test {
namespace {

// Calls the camera's script functions directly. WrapAndClamp needs no camera object, because the
// angle and both limits are passed as arguments.
class OrbitCameraTest : public FirstpassFixture {
 protected:
  float WrapAndClamp(float angle, float min, float max) {
    return script().Call<float>(fn::OrbitCamera_WrapAndClampAngle, angle, min, max);
  }
};

TEST_F(OrbitCameraTest, ConstructedWithItsSettingsAndTheLimitsMinus20And80) {
  const auto camera = AddBehaviourOf<OrbitCamera>(MakeObject("camera"), "OrbitCamera");
  EXPECT_EQ(camera->orbitDistance.get(), SlotFloatValue(kOcOrbitDistance));
  EXPECT_EQ(camera->yawSpeed.get(), SlotFloatValue(kOcYawSpeed));
  EXPECT_EQ(camera->pitchSpeed.get(), SlotFloatValue(kOcPitchSpeed));
  EXPECT_EQ(camera->pitchMin.get(), -20);
  EXPECT_EQ(camera->pitchMax.get(), 80);
  EXPECT_EQ(camera->yaw.get(), 0.0f);
  EXPECT_EQ(camera->pitch.get(), 0.0f);
  EXPECT_FALSE(camera->target);
}

TEST_F(OrbitCameraTest, AnAngleIsWrappedOnceAndThenClamped) {
  struct Case {
    float angle, expected;
  };
  // A wrap adds or subtracts 360 once: -370 + 360 = -10 lies inside the limits and stays, while
  // -720 + 360 = -360 is still below them and ends at -20.
  const std::vector<Case> cases = {
      {-370.0f, -10.0f}, {370.0f, 10.0f},   {-720.0f, -20.0f},  // one wrap only, then the clamp
      {50.0f, 50.0f},    {-20.0f, -20.0f},  {80.0f, 80.0f},     // inside and on the limits
      {-21.0f, -20.0f},  {81.0f, 80.0f},    {350.0f, 80.0f},    // 350 is not above 360
      {-360.0f, -20.0f}, {360.0f, 80.0f},   {720.0f, 80.0f},    // -360 and 360 are not wrapped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapAndClamp(c.angle, -20.0f, 80.0f), c.expected) << c.angle;
  }
  // 400 - 360 = 40. The wider limits show that the range comes from the arguments, not from the
  // camera's own -20 and 80.
  EXPECT_EQ(WrapAndClamp(400.0f, -90.0f, 90.0f), 40.0f);
}

TEST_F(OrbitCameraTest, WithoutAValidTargetNothingChangesAndTheAxesAreNotRead) {
  engine::GameObject* object = MakeObject("camera");
  const auto camera = AddBehaviourOf<OrbitCamera>(object, "OrbitCamera");
  camera->yaw = 30.0f;
  camera->pitch = 10.0f;
  int axis_reads = 0;
  script().BindStub(stub::Input_GetAxis, [&](uint32_t) {
    ++axis_reads;
    return 1.0f;
  });
  engine::GameObject* gone = MakeObject("gone");
  // The first pass has no target at all. The second uses an address read while the object was
  // still alive, so after the destruction below the field is non-zero but refers to a dead object,
  // and the update must treat both alike.
  for (const uint32_t target : {0u, gone->transform->wrapper}) {
    if (target != 0) {
      camera->target = gref<Object>(target);
      eng().scene().Destroy(gone->wrapper);
      eng().scene().DestroyQueued(&script().ctx());  // as a frame's end does
    }
    // Three different non-zero coordinates, set again before each update, make a move along any
    // axis show.
    eng().scene().SetWorldPosition(object->transform, {1.0f, 2.0f, 3.0f});
    script().Call(fn::OrbitCamera_CameraUpdate, camera);
    EXPECT_EQ(camera->yaw.get(), 30.0f);
    EXPECT_EQ(camera->pitch.get(), 10.0f);
    const engine::Vec3 p = eng().scene().WorldPosition(object->transform);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
  }
  EXPECT_EQ(axis_reads, 0);
}

}  // namespace
}  // namespace firstpass_test
