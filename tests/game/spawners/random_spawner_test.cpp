// RandomSpawner with the engine's random value and range doubled (to choose the draws) and the
// engine's instantiate at a position and rotation: the threshold, the spawn limit and the draws
// on empty points.
#include <vector>

#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "spawners/random_spawner.h"

namespace game_test {
namespace {

class RandomSpawnerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    spawner_ = Make<RandomSpawner>("RandomSpawner");
    script().BindStub(stub::Random_get_value, [this] { return value_; });
    script().BindStub(stub::Random_Range, [this](int32_t lo, int32_t hi) {
      ranges_.push_back(hi);
      return draws_.empty() ? lo : draws_[draw_++ % draws_.size()];
    });
    engine::GameObject* a = MakeObject("a");
    a->transform->local_position = {5, 0, 0};
    engine::GameObject* b = MakeObject("b");
    b->transform->local_position = {7, 0, 0};
    b->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
    spawner_->spawnPoints = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.GameObject", {a->wrapper, 0, b->wrapper}));
    prefab_ = MakeObject("prefab", false)->wrapper;
    spawner_->prefab = gref<Object>(prefab_);
  }
  void Try() { script().Call(fn::RandomSpawner_TrySpawn, spawner_); }
  // The copies of the prefab in the scene.
  std::vector<engine::GameObject*> Copies() {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "prefab(Clone)") out.push_back(go);
    });
    return out;
  }
  gref<RandomSpawner> spawner_;
  float value_ = 1.0f;
  std::vector<int32_t> draws_;
  size_t draw_ = 0;
  std::vector<int32_t> ranges_;
  uint32_t prefab_ = 0;
};

TEST_F(RandomSpawnerTest, DefaultSpawnsOnceAtTheFirstPresentPoint) {
  EXPECT_EQ(spawner_->maxSpawns.get(), 1u);
  draws_ = {1, 2, 0};
  for (int i = 0; i < 3; ++i) Try();
  const auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);  // the empty point 1 spawned nothing and did not count
  EXPECT_EQ(copies[0]->transform->local_position.x, 7.0f);  // at point b, turned as b
  EXPECT_NEAR(copies[0]->transform->local_rotation.EulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(spawner_->spawnCount.get(), 1u);
  EXPECT_EQ(ranges_, (std::vector<int32_t>{3, 3}));  // the third attempt stops at the limit
}

TEST_F(RandomSpawnerTest, ThresholdAndLimits) {
  value_ = SlotFloatValue(kRsSpawnThreshold);  // equal: no attempt
  Try();
  EXPECT_TRUE(ranges_.empty());
  value_ = 1.0f;
  spawner_->maxSpawns = 0;
  Try();
  EXPECT_TRUE(Copies().empty());
  spawner_->maxSpawns = 5;
  spawner_->prefab = gref<Object>();
  Try();
  EXPECT_TRUE(ranges_.empty());
  spawner_->prefab = gref<Object>(prefab_);
  spawner_->spawnPoints = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {}));
  EXPECT_EQ(RaisedKind([&] { Try(); }), managed::ExceptionKind::kIndexOutOfRange);
}

}  // namespace
}  // namespace game_test
