// DelayedSelfDestroy on the engine: the removal is scheduled once at start by the delayed
// invocation by name and takes the object with its children.
#include "delayed_self_destroy.h"
#include "firstpass_fixture.h"

namespace firstpass_test {
namespace {

class DelayedSelfDestroyTest : public FirstpassFixture {
 protected:
  // An object with one child and the behaviour, its delay set before the first frame.
  void SetUpObject(float delay) {
    object_ = MakeObject("doomed");
    eng().scene().SetWorldPosition(object_->transform, {1.0f, 2.0f, 3.0f});
    child_ = MakeObject("child");
    eng().scene().SetWorldPosition(child_->transform, {1.5f, 2.0f, 3.0f});
    eng().scene().SetParent(child_->transform, object_->transform);
    behaviour_ = AddBehaviourOf<DelayedSelfDestroy>(object_, "DelayedSelfDestroy");
    behaviour_->delaySeconds = delay;
    object_wrapper_ = object_->wrapper;
    child_wrapper_ = child_->wrapper;
  }
  bool ObjectAlive() { return eng().scene().IsAlive(object_wrapper_); }
  bool ChildAlive() { return eng().scene().IsAlive(child_wrapper_); }

  engine::GameObject* object_ = nullptr;
  engine::GameObject* child_ = nullptr;
  gref<DelayedSelfDestroy> behaviour_;
  uint32_t object_wrapper_ = 0;
  uint32_t child_wrapper_ = 0;
};

TEST_F(DelayedSelfDestroyTest, ConstructedWithTheDefaultDelayAndKeepingNoChildren) {
  const auto b = AddBehaviourOf<DelayedSelfDestroy>(MakeObject("o"), "DelayedSelfDestroy");
  EXPECT_EQ(b->delaySeconds.get(), SlotFloatValue(kDsdDelaySeconds));
  EXPECT_GT(b->delaySeconds.get(), 0.0f);
  EXPECT_FALSE(b->detachChildrenFirst);
}

// Frames of 0.25 s: the behaviour starts in the first (time 0.25), so a delay of 0.5 is due at
// 0.75, in the third frame, and the object goes at that frame's end.
TEST_F(DelayedSelfDestroyTest, TheObjectGoesWithItsChildrenWhenTheDelayHasPassed) {
  SetUpObject(0.5f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_TRUE(ObjectAlive());
  EXPECT_TRUE(ChildAlive());
  Step(0.25f);
  EXPECT_FALSE(ObjectAlive());
  EXPECT_FALSE(ChildAlive());
}

TEST_F(DelayedSelfDestroyTest, DetachingFirstLetsTheChildrenLiveOnAtTheRoot) {
  SetUpObject(0.5f);
  behaviour_->detachChildrenFirst = true;
  const engine::Vec3 child_at = eng().scene().WorldPosition(child_->transform);
  for (int frame = 0; frame < 3; ++frame) Step(0.25f);
  EXPECT_FALSE(ObjectAlive());
  ASSERT_TRUE(ChildAlive());
  EXPECT_EQ(child_->transform->parent, nullptr);
  const engine::Vec3 now = eng().scene().WorldPosition(child_->transform);
  EXPECT_EQ(now.x, child_at.x);
  EXPECT_EQ(now.y, child_at.y);
  EXPECT_EQ(now.z, child_at.z);
}

TEST_F(DelayedSelfDestroyTest, TheDelayIsReadOnceAtStart) {
  SetUpObject(0.5f);
  Step(0.25f);  // started: scheduled for 0.75
  behaviour_->delaySeconds = 100.0f;
  Step(0.25f);
  EXPECT_TRUE(ObjectAlive());
  Step(0.25f);
  EXPECT_FALSE(ObjectAlive());
}

TEST_F(DelayedSelfDestroyTest, NothingRunsBeforeTheDelay) {
  SetUpObject(10.0f);
  for (int frame = 0; frame < 20; ++frame) Step(0.25f);
  EXPECT_TRUE(ObjectAlive());
  EXPECT_TRUE(ChildAlive());
}

}  // namespace
}  // namespace firstpass_test
