// XLimitDestroyer over frames: strictly beyond the limit goes, at it stays, moving toward
// smaller x never removes, and the tracked row item's position counts as well.
#include "level_behaviour_fixture.h"
#include "trackers/x_limit_destroyer.h"

namespace game_test {
namespace {

class XLimitDestroyerTest : public LevelBehaviourFixture {
 protected:
  // An object at x with the destroyer (limit 2); active ones get the engine's frames.
  gref<XLimitDestroyer> At(float x, bool active = true) {
    holder_ = MakeObject("item", active);
    holder_->transform->local_position = {x, 0, 0};
    wrapper_ = holder_->wrapper;
    const gref<XLimitDestroyer> d(AddBehaviour(holder_, "XLimitDestroyer"));
    d->xLimit = 2.0f;
    return d;
  }
  bool Alive() { return eng().scene().FindGameObject(wrapper_) != nullptr; }
  uint32_t wrapper_ = 0;
};

TEST_F(XLimitDestroyerTest, RemovesOnlyStrictlyBeyondTheLimit) {
  struct Case {
    float x;
    bool alive;
  };
  for (const Case c : {Case{2.0f, true}, Case{2.01f, false}, Case{-50.0f, true}}) {
    At(c.x);
    Step();
    Step();
    EXPECT_EQ(Alive(), c.alive) << c.x;
  }
  // The default limit 0: removed on the first frame its x is positive.
  holder_ = MakeObject("fresh");
  wrapper_ = holder_->wrapper;
  const gref<XLimitDestroyer> fresh(AddBehaviour(holder_, "XLimitDestroyer"));
  EXPECT_EQ(fresh->xLimit.get(), 0.0f);
  Step();
  EXPECT_TRUE(Alive());
  holder_->transform->local_position = {0.001f, 0, 0};
  Step();
  Step();
  EXPECT_FALSE(Alive());
}

TEST_F(XLimitDestroyerTest, TheTrackedItemCountsToo) {
  // Start finds the object's row item, or none.
  const gref<XLimitDestroyer> plain = At(0.0f, false);
  script().Call(fn::XLimitDestroyer_Start, plain);
  EXPECT_FALSE(plain->trackedComponent);
  const uint32_t own_item = AddBehaviour(holder_, "TrackerA");
  script().Call(fn::XLimitDestroyer_Start, plain);
  EXPECT_EQ(plain->trackedComponent.raw.get(), own_item);
  // A tracked component beyond the limit removes the object though its own x is inside.
  engine::GameObject* elsewhere = MakeObject("elsewhere", false);
  elsewhere->transform->local_position = {3.0f, 0, 0};
  plain->trackedComponent = gref<Object>(AddBehaviour(elsewhere, "TrackerA"));
  script().Call(fn::XLimitDestroyer_Update, plain);
  Step();
  EXPECT_FALSE(Alive());
  // Once the tracked component is gone only the own position counts.
  const gref<XLimitDestroyer> d = At(0.0f, false);
  d->trackedComponent = gref<Object>(AddBehaviour(elsewhere, "TrackerA"));
  eng().scene().Destroy(elsewhere->wrapper);
  Step();
  script().Call(fn::XLimitDestroyer_Update, d);
  Step();
  EXPECT_TRUE(Alive());
}

}  // namespace
}  // namespace game_test
