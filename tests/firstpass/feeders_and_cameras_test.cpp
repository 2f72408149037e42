// The input feeders and the follow, look-at and chase cameras where they have nothing to work
// on: no motor, no target, no mover. Nothing is read or written then.
#include "chase_camera.h"
#include "engine_stubs.h"
#include "firstpass_fixture.h"
#include "first_person_input.h"
#include "follow_camera.h"
#include "look_at_camera.h"
#include "planar_input.h"
#include "spring_joint_dragger.h"

namespace firstpass_test {
namespace {

// Runs each behaviour with the reference it depends on left null, and checks that no axis is read
// and no transform moves or turns. The feeders and the follow camera go through whole frames,
// while the look-at and chase cameras have their method called directly. Positions are compared
// exactly, as a transform nobody writes needs no tolerance. The last test checks only the values a
// constructor sets.
class IdleBehaviourTest : public FirstpassFixture {
 protected:
  // Counts the reads and answers 1 for any axis, so a feeder that did read would get a full push,
  // not a harmless zero. The stub keeps a pointer to this fixture.
  void CountAxisReads() {
    script().BindStub(stub::Input_GetAxis, [this](uint32_t) {
      ++axis_reads_;
      return 1.0f;
    });
  }
  void Place(engine::GameObject* go, engine::Vec3 p) {
    eng().scene().SetWorldPosition(go->transform, p);
  }
  void ExpectAt(engine::GameObject* go, engine::Vec3 p) {
    const engine::Vec3 now = eng().scene().WorldPosition(go->transform);
    EXPECT_EQ(now.x, p.x);
    EXPECT_EQ(now.y, p.y);
    EXPECT_EQ(now.z, p.z);
  }
  int axis_reads_ = 0;
};

TEST_F(IdleBehaviourTest, FeedersWithoutAMotorOnTheirObjectReadAndWriteNothing) {
  // Bound before the behaviours are added, so a read while they wake would be counted too.
  CountAxisReads();
  engine::GameObject* go = MakeObject("walker");
  const auto first = AddBehaviourOf<FirstPersonInput>(go, "FirstPersonInput");
  const auto planar = AddBehaviourOf<PlanarInput>(go, "PlanarInput");
  EXPECT_FALSE(first->motor);  // FindMotor ran when the behaviour woke
  EXPECT_FALSE(planar->motor);
  EXPECT_TRUE(planar->autoTurn);
  EXPECT_EQ(planar->maxTurnSpeed.get(), 360.0f);
  for (int frame = 0; frame < 3; ++frame) Step();
  EXPECT_EQ(axis_reads_, 0);
}

TEST_F(IdleBehaviourTest, AFollowCameraWithoutATargetStaysWhereItIs) {
  engine::GameObject* go = MakeObject("camera");
  const auto camera = AddBehaviourOf<FollowCamera>(go, "FollowCamera");
  EXPECT_EQ(camera->followDistance.get(), SlotFloatValue(kFcFollowDistance));
  EXPECT_EQ(camera->heightOffset.get(), SlotFloatValue(kFcHeightOffset));
  EXPECT_EQ(camera->heightSmoothing.get(), SlotFloatValue(kFcHeightSmoothing));
  EXPECT_EQ(camera->yawSmoothing.get(), SlotFloatValue(kFcYawSmoothing));
  // A place away from the origin on all three axes, so a camera moved to zero or along a single
  // axis is noticed.
  Place(go, {4.0f, 5.0f, 6.0f});
  for (int frame = 0; frame < 3; ++frame) Step();
  ExpectAt(go, {4.0f, 5.0f, 6.0f});
}

TEST_F(IdleBehaviourTest, ALookAtCameraWithoutATargetDoesNotTurn) {
  engine::GameObject* go = MakeObject("camera");
  const auto camera = AddBehaviourOf<LookAtCamera>(go, "LookAtCamera");
  EXPECT_EQ(camera->turnDamping.get(), SlotFloatValue(kLacTurnDamping));
  EXPECT_TRUE(camera->smoothTurn);
  Place(go, {1.0f, 0.0f, 0.0f});
  // Both ways of turning are tried, since the smoothed and the immediate one must each cope with a
  // null target.
  for (const bool smooth : {true, false}) {
    camera->smoothTurn = smooth;
    script().Call(fn::LookAtCamera_TurnToTarget, camera);
    const engine::Quat q = eng().scene().WorldRotation(go->transform);
    // For a unit quaternion w = 1 leaves x, y and z at 0, so this one value shows there is no
    // rotation.
    EXPECT_EQ(q.w, 1.0f) << smooth;
    ExpectAt(go, {1.0f, 0.0f, 0.0f});
  }
}

TEST_F(IdleBehaviourTest, AChaseCameraWithoutAMoverLeavesItsCameraAlone) {
  engine::GameObject* body = MakeObject("body");
  engine::GameObject* view = MakeObject("view");
  Place(view, {0.0f, 3.0f, -4.0f});
  // The object is not attached to anything, so no frame drives it and TrackBody is called by hand.
  // Camera and body are both set, which leaves the mover as the only thing lacking.
  const auto chase = NewPlain<ChaseCamera>("ChaseCamera");
  chase->drivenCamera = gref<Object>(view->transform->wrapper);
  chase->followedBody = gref<Object>(body->transform->wrapper);
  chase->trailDistance = 4.0f;
  script().Call(fn::ChaseCamera_TrackBody, chase, body->transform->wrapper, Vector3{});
  ExpectAt(view, {0.0f, 3.0f, -4.0f});
  EXPECT_FALSE(chase->realigning);
}

TEST_F(IdleBehaviourTest, TheDraggerStartsWithItsSettingsAndNoJoint) {
  const auto dragger = NewPlain<SpringJointDragger>("SpringJointDragger");
  // The constructor is called explicitly because the values checked below are the ones it writes.
  script().Call(fn::SpringJointDragger_ctor, dragger);
  EXPECT_EQ(dragger->springStrength.get(), SlotFloatValue(kSjdSpringStrength));
  EXPECT_EQ(dragger->springDamping.get(), SlotFloatValue(kSjdSpringDamping));
  EXPECT_EQ(dragger->heldDrag.get(), SlotFloatValue(kSjdHeldDrag));
  EXPECT_EQ(dragger->heldAngularDrag.get(), SlotFloatValue(kSjdHeldAngularDrag));
  EXPECT_EQ(dragger->jointMaxDistance.get(), SlotFloatValue(kSjdJointMaxDistance));
  // No joint exists until something is dragged, so the reference must still be null here.
  EXPECT_FALSE(dragger->dragJoint);
  EXPECT_FALSE(dragger->anchorAtCentreOfMass);
}

}  // namespace
}  // namespace firstpass_test
