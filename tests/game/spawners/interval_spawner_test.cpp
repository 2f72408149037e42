// IntervalSpawner over engine frames, with the engine's random range doubled to choose the
// point: the copy at the spawn height with the point's x and z, switched on, its target enabled
// and given the point's forward x times its factor; the countdown in scaled time, held in the
// game states 0 and 3; the attempts without a prefab or points, and the copies without the two
// components.
#include <vector>

#include "engine_stubs.h"
#include "spawners/interval_spawner.h"
#include "level_behaviour_fixture.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class IntervalSpawnerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    DoubleRandomRange();
    prefab_ = MakeObject("crate", false);
    target_ = gref<IntervalSpawnTarget>(AddBehaviour(prefab_, "IntervalSpawnTarget"));
    eng().scene().FindAs<engine::Behaviour>(target_.address)->enabled = false;
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* p = MakeObject("point" + std::to_string(i), false);
      p->transform->local_position = {static_cast<float>(4 * i + 1), 7.0f, 3.0f};
      // Facing -x for the second point: its forward x is -1.
      p->transform->local_rotation = engine::Quat::Euler(0, i == 0 ? 90.0f : -90.0f, 0);
      settings_.push_back(gref<IntervalSpawnPoint>(AddBehaviour(p, "IntervalSpawnPoint")));
      settings_.back()->Factor = 2.5f;
      points_.push_back(p);
    }
    spawner_ = Make<IntervalSpawner>("IntervalSpawner", true);
    spawner_->Prefab = gref<Object>(prefab_->wrapper);
    spawner_->SpawnPoints = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray(
        "UnityEngine.GameObject", {points_[0]->wrapper, points_[1]->wrapper}));
    spawner_->Interval = 1.0f;
    Manager()->gameState = 1;
    SetTimeFactor(1.0f);
  }
  std::vector<engine::GameObject*> Copies() {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "crate(Clone)") out.push_back(go);
    });
    return out;
  }
  // The copy's IntervalSpawnTarget.
  engine::ScriptBehaviour* TargetOf(engine::GameObject* copy) {
    engine::ScriptBehaviour* found = nullptr;
    for (engine::Component* c : copy->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) found = b;
    }
    return found;
  }

  engine::GameObject* prefab_ = nullptr;
  gref<IntervalSpawnTarget> target_;
  std::vector<engine::GameObject*> points_;
  std::vector<gref<IntervalSpawnPoint>> settings_;
  gref<IntervalSpawner> spawner_;
};

TEST_F(IntervalSpawnerTest, TheConstructorSetsTheIntervalConstant) {
  const gref<IntervalSpawner> fresh = Make<IntervalSpawner>("IntervalSpawner");
  EXPECT_EQ(fresh->Interval.get(), SlotFloatValue(kIsDefaultInterval));
  EXPECT_EQ(fresh->Timer.get(), 0.0f);
}

TEST_F(IntervalSpawnerTest, ACopyStandsAtTheSpawnHeightSwitchedOnWithItsValue) {
  range_draws_ = {1};
  Step(0.25f);  // the first running update: 0 - 0.25 is expired
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(range_bounds_, (std::vector<int32_t>{2}));
  engine::GameObject* copy = Copies().front();
  EXPECT_TRUE(copy->active_self);
  const engine::Vec3 p = eng().scene().WorldPosition(copy->transform);
  EXPECT_EQ(p.x, 5.0f);
  EXPECT_EQ(p.y, SlotFloatValue(kIsSpawnHeight));
  EXPECT_EQ(p.z, 3.0f);
  engine::ScriptBehaviour* target = TargetOf(copy);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->enabled);
  // The second point faces -x: the value has the opposite sign to the factor.
  EXPECT_NEAR(gref<IntervalSpawnTarget>(target->wrapper)->Value.get(), -2.5f, 1e-5f);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);
  EXPECT_FALSE(prefab_->active_self);  // the prefab itself stays as it was
}

TEST_F(IntervalSpawnerTest, TheCountdownRunsInScaledTimeAndHoldsInStatesZeroAndThree) {
  spawner_->Timer = 1.0f;
  SetTimeFactor(0.5f);
  Step(0.25f);
  EXPECT_EQ(spawner_->Timer.get(), 0.875f);
  for (int32_t state : {0, 3}) {
    Manager()->gameState = state;
    Step(0.25f);
    EXPECT_EQ(spawner_->Timer.get(), 0.875f) << state;
  }
  Manager()->gameState = 2;
  SetTimeFactor(0.0f);
  Step(0.25f);
  EXPECT_EQ(spawner_->Timer.get(), 0.875f);
  SetTimeFactor(1.0f);
  for (int i = 0; i < 3; ++i) Step(0.25f);
  EXPECT_EQ(spawner_->Timer.get(), 0.125f);
  EXPECT_TRUE(Copies().empty());
  Step(0.25f);  // below 0: expired, placed
  EXPECT_EQ(Copies().size(), 1u);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);
}

TEST_F(IntervalSpawnerTest, WithoutAPrefabOrPointsTheAttemptRepeatsAtEveryUpdate) {
  spawner_->Prefab = gref<Object>(0u);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(spawner_->Timer.get(), -0.5f);  // stays expired and keeps falling
  EXPECT_TRUE(range_bounds_.empty());
  spawner_->Prefab = gref<Object>(prefab_->wrapper);
  spawner_->SpawnPoints = gref<ArrayOf<gref<Object>>>(0u);
  Step(0.25f);
  EXPECT_TRUE(Copies().empty());
  spawner_->SpawnPoints = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray(
      "UnityEngine.GameObject", {points_[0]->wrapper}));
  Step(0.25f);
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(IntervalSpawnerTest, NoSpawnPointsRaisesIndexOutOfRangeAtEveryExpiredUpdate) {
  spawner_->SpawnPoints =
      gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {}));
  spawner_->Timer = -1.0f;
  EXPECT_THROW(script().Call(fn::IntervalSpawner_Update, spawner_), managed::ManagedException);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(IntervalSpawnerTest, APointWithoutItsComponentGivesACopyWithoutAValue) {
  engine::GameObject* bare = MakeObject("bare", false);
  spawner_->SpawnPoints = gref<ArrayOf<gref<Object>>>(
      script().NewReferenceArray("UnityEngine.GameObject", {bare->wrapper}));
  Step(0.0f);
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_TRUE(Copies().front()->active_self);
  engine::ScriptBehaviour* target = TargetOf(Copies().front());
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->enabled);
  EXPECT_EQ(gref<IntervalSpawnTarget>(target->wrapper)->Value.get(), 0.0f);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);  // restarted all the same
}

TEST_F(IntervalSpawnerTest, ACopyWithoutATargetIsPlacedAndSwitchedOn) {
  engine::GameObject* plain = MakeObject("crate", false);
  spawner_->Prefab = gref<Object>(plain->wrapper);
  Step(0.0f);
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_TRUE(Copies().front()->active_self);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);
}

}  // namespace
}  // namespace game_test
