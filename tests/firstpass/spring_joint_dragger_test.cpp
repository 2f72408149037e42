// SpringJointDragger on the engine: mouse button 0 picks a body through the camera on the
// dragger's own object, the carrier's spring joint pulls it after the pointer while the button is
// held, and the release lets it go with its own drag back; what is not a free body is not picked.
#include <cmath>
#include <vector>

#include "firstpass_fixture.h"
#include "player/engine/input.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"
#include "spring_joint_dragger.h"

namespace firstpass_test {
namespace {

constexpr float kFrame = 0.02f;
constexpr const char* kCarrier = "Pointer Drag Carrier";

class SpringJointDraggerTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    eng().time().fixed_delta_time = kFrame;
    // A camera 10 in front of a crate, looking at it; the dragger on the camera's object.
    engine::GameObject* view = MakeObject("View");
    camera_ = eng().render().AddCamera(view);
    eng().scene().SetWorldPosition(view->transform, {0.0f, 1.0f, -10.0f});
    crate_ = MakeObject("Crate");
    eng().scene().SetWorldPosition(crate_->transform, {0.0f, 1.0f, 0.0f});
    eng().physics().AddBoxCollider(crate_);
    body_ = eng().physics().AddRigidbody(crate_);
    body_->use_gravity = false;
    body_->drag = 0.5f;
    body_->angular_drag = 0.25f;
    dragger_ = AddBehaviourOf<SpringJointDragger>(view, "SpringJointDragger");
    Point(0.5f, 0.5f);
  }
  // The pointer at a fraction of the screen, from the bottom left.
  void Point(float x, float y) { eng().input().SetMousePosition({x * 64.0f, y * 36.0f, 0.0f}); }
  void Button(bool held) { eng().input().SetMouseButton(0, held); }
  engine::SpringJoint* Joint() {
    return eng().scene().FindAs<engine::SpringJoint>(dragger_->dragJoint.get().address);
  }
  engine::Vec3 At(engine::GameObject* go) { return eng().scene().WorldPosition(go->transform); }

  engine::Camera* camera_ = nullptr;
  engine::GameObject* crate_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
  gref<SpringJointDragger> dragger_;
};

TEST_F(SpringJointDraggerTest, PicksDragsAndReleasesABodyAndRestoresItsDrag) {
  Step(kFrame);
  Button(true);
  Step(kFrame);
  engine::SpringJoint* joint = Joint();
  ASSERT_NE(joint, nullptr);
  engine::GameObject* carrier = eng().scene().FindByName(kCarrier);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(joint->game_object, carrier);
  auto* carrier_body =
      dynamic_cast<engine::Rigidbody*>(eng().scene().GetComponentByName(carrier, "Rigidbody"));
  ASSERT_NE(carrier_body, nullptr);
  EXPECT_TRUE(carrier_body->is_kinematic);
  EXPECT_EQ(joint->connected_body, body_->wrapper);
  EXPECT_EQ(joint->spring, dragger_->springStrength.get());
  EXPECT_EQ(joint->damper, dragger_->springDamping.get());
  EXPECT_EQ(joint->max_distance, dragger_->jointMaxDistance.get());
  EXPECT_EQ(body_->drag, dragger_->heldDrag.get());
  EXPECT_EQ(body_->angular_drag, dragger_->heldAngularDrag.get());
  // The carrier at the hit: the crate's face toward the camera.
  EXPECT_NEAR(At(carrier).z, -0.5f, 1e-3f);
  EXPECT_NEAR(At(carrier).x, 0.0f, 1e-3f);
  const engine::Ray first = eng().render().ScreenPointToRay(camera_, {32.0f, 18.0f, 0.0f});
  const engine::Vec3 c = At(carrier);
  const float hold = std::hypot(std::hypot(c.x - first.origin.x, c.y - first.origin.y),
                                c.z - first.origin.z);

  // Held: the carrier keeps the hold distance along the pointer's ray; the spring pulls the crate.
  Point(0.75f, 0.5f);
  for (int i = 0; i < 100; ++i) Step(kFrame);
  const engine::Ray ray = eng().render().ScreenPointToRay(camera_, {48.0f, 18.0f, 0.0f});
  const engine::Vec3 held = At(carrier);
  EXPECT_NEAR(held.x, ray.origin.x + ray.direction.x * hold, 1e-3f);
  EXPECT_NEAR(held.z, ray.origin.z + ray.direction.z * hold, 1e-3f);
  EXPECT_GT(At(crate_).x, 0.5f * held.x);
  EXPECT_EQ(body_->drag, dragger_->heldDrag.get());

  // Released: the crate's own drag back, the joint holds nothing.
  Button(false);
  Step(kFrame);
  EXPECT_EQ(body_->drag, 0.5f);
  EXPECT_EQ(body_->angular_drag, 0.25f);
  EXPECT_EQ(joint->connected_body, 0u);

  // A second drag reuses the carrier and its joint.
  const uint32_t joint_wrapper = joint->wrapper;
  Point(0.5f, 0.5f);
  eng().scene().SetWorldPosition(crate_->transform, {0.0f, 1.0f, 0.0f});
  body_->velocity = {};
  Button(true);
  Step(kFrame);
  EXPECT_EQ(dragger_->dragJoint.get().address, joint_wrapper);
  EXPECT_EQ(eng().scene().FindByName(kCarrier), carrier);
  EXPECT_EQ(joint->connected_body, body_->wrapper);
}

TEST_F(SpringJointDraggerTest, APressOnNothingOrOnAKinematicBodyPicksNothing) {
  struct Case {
    const char* what;
    float x, y;
    bool kinematic;
  };
  for (const Case& c : std::vector<Case>{{"nothing under the pointer", 0.05f, 0.95f, false},
                                         {"a kinematic body", 0.5f, 0.5f, true}}) {
    SCOPED_TRACE(c.what);
    body_->is_kinematic = c.kinematic;
    Point(c.x, c.y);
    Button(true);
    Step(kFrame);
    Step(kFrame);
    EXPECT_FALSE(dragger_->dragJoint);
    EXPECT_EQ(eng().scene().FindByName(kCarrier), nullptr);
    EXPECT_EQ(body_->drag, 0.5f);
    Button(false);
    Step(kFrame);
  }
}

}  // namespace
}  // namespace firstpass_test
