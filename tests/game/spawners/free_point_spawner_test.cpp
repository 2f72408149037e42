// FreePointSpawner called as its group calls it, with the engine's random range doubled (to
// choose the draws): the prefab from the slot set, the countdown in scaled time, the placement on
// a free point (the point emptied in the shared array and given back at the next placement), the
// delay list, the states that hold it, and the searches that find no point.
#include <vector>

#include "engine_stubs.h"
#include "spawners/free_point_spawner.h"
#include "triggers/goal_bay.h"
#include "level_behaviour_fixture.h"
#include "manager/named_entry_list.h"

namespace game_test {
namespace {

class FreePointSpawnerTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    DoubleRandomRange();
    prefab_ = MakeObject("coin", false);
    Manager()->namedEntries.get()->Slots.get()->set(2, gref<Object>(prefab_->wrapper));
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* p = MakeObject("point" + std::to_string(i), false);
      p->transform->local_position = {static_cast<float>(10 * i), 0, 5};
      p->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
      bays_.push_back(gref<GoalBay>(AddBehaviour(p, "GoalBay")));
      points_.push_back(p);
    }
    SetPoints({points_[0]->wrapper, points_[1]->wrapper, points_[2]->wrapper});
    spawner_ = Make<FreePointSpawner>("FreePointSpawner");
    spawner_->PrefabSlot = 2;
    spawner_->RespawnDelays = script().NewArray<float>({3.0f, 1.0f, 0.5f});
    Manager()->gameState = 1;
    SetTimeFactor(1.0f);
  }
  // The shared array and the word of the caller that holds it (what Tick receives).
  void SetPoints(std::vector<uint32_t> entries) {
    shared_ = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.GameObject", entries));
    if (!ref_) ref_ = script().Alloc(4);
    script().Write<uint32_t>(ref_, shared_.address);
  }
  uint32_t Entry(uint32_t i) { return shared_->at(i).address; }
  void Start() { script().Call(fn::FreePointSpawner_Start, spawner_); }
  // One frame of dt seconds, then the group's call.
  void Tick(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::FreePointSpawner_Tick, spawner_, ref_);
  }
  std::vector<engine::GameObject*> Copies() {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "coin(Clone)") out.push_back(go);
    });
    return out;
  }
  // Runs the first countdown out (the initial delay) with the given draws.
  void RunToFirstPlacement(std::vector<int32_t> draws) {
    range_draws_ = std::move(draws);
    next_range_draw_ = 0;
    range_bounds_.clear();
    spawner_->Timer = 0.25f;
    Tick();  // counts to 0
    Tick();  // expires
  }

  engine::GameObject* prefab_ = nullptr;
  std::vector<engine::GameObject*> points_;
  std::vector<gref<GoalBay>> bays_;
  gref<ArrayOf<gref<Object>>> shared_;
  uint32_t ref_ = 0;
  gref<FreePointSpawner> spawner_;
};

TEST_F(FreePointSpawnerTest, StartTakesThePrefabOfItsSlotAndTheInitialDelay) {
  EXPECT_EQ(spawner_->PointIndex.get(), -1);  // from the constructor
  spawner_->DelayIndex = 2;
  spawner_->PointIndex = 1;
  Start();
  EXPECT_EQ(spawner_->Prefab.get().address, prefab_->wrapper);
  EXPECT_EQ(spawner_->Timer.get(), SlotFloatValue(kFpsInitialDelay));
  EXPECT_EQ(spawner_->DelayIndex.get(), 0);
  EXPECT_EQ(spawner_->PointIndex.get(), -1);
}

TEST_F(FreePointSpawnerTest, ASlotOutsideTheSetRaisesAndLeavesNoPrefab) {
  spawner_->PrefabSlot = kNamedEntrySlots;
  EXPECT_EQ(RaisedKind([&] { Start(); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_FALSE(spawner_->Prefab.get());
  spawner_->Timer = 0.0f;
  Tick();
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(spawner_->DelayIndex.get(), 1);  // the delay is still loaded
}

TEST_F(FreePointSpawnerTest, PlacesOnAFreePointAndGivesItBackAtTheNextPlacement) {
  Start();
  spawner_->Timer = 0.5f;
  SetTimeFactor(0.0f);  // the countdown stands still
  Tick();
  EXPECT_EQ(spawner_->Timer.get(), 0.5f);
  SetTimeFactor(2.0f);
  Tick();  // 0.5 - 0.25 x 2 = 0: not yet expired (expiry is the next call at or below 0)
  EXPECT_EQ(spawner_->Timer.get(), 0.0f);
  EXPECT_TRUE(Copies().empty());
  range_draws_ = {1};
  Tick();
  auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform->local_position.x, 10.0f);  // point 1, not turned as it
  EXPECT_NEAR(copies[0]->transform->local_rotation.EulerAngles().y, 0.0f, 1e-3f);
  EXPECT_EQ(spawner_->Instance.get().address, copies[0]->wrapper);
  EXPECT_EQ(spawner_->CurrentPoint.get().address, points_[1]->wrapper);
  EXPECT_EQ(spawner_->PointIndex.get(), 1);
  EXPECT_EQ(Entry(1), 0u);  // out of the shared array while in use
  EXPECT_EQ(spawner_->DelayIndex.get(), 1);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);  // the second delay: the first is never used

  for (int i = 0; i < 10; ++i) Tick();  // the copy lives: nothing counts, the point stays out
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);
  EXPECT_EQ(Entry(1), 0u);

  eng().scene().Destroy(copies[0]->wrapper);
  Tick();  // the copy goes at the end of this frame; the call sees it gone
  Tick();
  EXPECT_EQ(spawner_->Timer.get(), 0.0f);
  EXPECT_EQ(Entry(1), 0u);  // given back only at the expiry
  range_draws_ = {2};
  next_range_draw_ = 0;
  Tick();
  EXPECT_EQ(Entry(1), points_[1]->wrapper);
  EXPECT_EQ(Entry(2), 0u);
  EXPECT_EQ(spawner_->PointIndex.get(), 2);
  EXPECT_EQ(spawner_->DelayIndex.get(), 2);
  EXPECT_EQ(spawner_->Timer.get(), 0.5f);
  copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform->local_position.x, 20.0f);

  eng().scene().Destroy(copies[0]->wrapper);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(spawner_->DelayIndex.get(), 2);  // the last delay repeats
  EXPECT_EQ(spawner_->Timer.get(), 0.5f);
}

TEST_F(FreePointSpawnerTest, GameStatesZeroAndThreeHoldEverything) {
  Start();
  spawner_->Timer = 0.0f;
  spawner_->PointIndex = 0;
  spawner_->CurrentPoint = gref<Object>(points_[0]->wrapper);
  SetPoints({0, points_[1]->wrapper, points_[2]->wrapper});
  for (const int32_t state : {0, 3}) {
    Manager()->gameState = state;
    Tick();
    EXPECT_EQ(Entry(0), 0u) << state;
    EXPECT_TRUE(Copies().empty()) << state;
    EXPECT_EQ(spawner_->DelayIndex.get(), 0) << state;
  }
  Manager()->gameState = 2;
  range_draws_ = {2};
  Tick();
  EXPECT_EQ(Entry(0), points_[0]->wrapper);
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(FreePointSpawnerTest, TakenPointsAreSkippedAndTheSearchStopsAfterAsManyTestsAsPoints) {
  Start();
  bays_[0]->closed = true;
  SetPoints({points_[0]->wrapper, 0, points_[2]->wrapper});
  RunToFirstPlacement({0, 1, 2});  // a closed bay, an emptied entry, then a free point
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(spawner_->PointIndex.get(), 2);
  EXPECT_EQ(range_bounds_, (std::vector<int32_t>{3, 3, 3}));
}

TEST_F(FreePointSpawnerTest, EveryPointTakenGivesUpAndKeepsTheOldReferences) {
  Start();
  const uint32_t old_copy = MakeObject("old", false)->wrapper;
  eng().scene().Destroy(old_copy);
  Step();
  spawner_->Instance = gref<Object>(old_copy);
  spawner_->CurrentPoint = gref<Object>(points_[2]->wrapper);
  spawner_->PointIndex = 2;
  SetPoints({points_[0]->wrapper, points_[1]->wrapper, 0});
  bays_[0]->closed = true;
  bays_[1]->closed = true;
  bays_[2]->closed = true;  // the old point, given back before the search, is taken as well
  RunToFirstPlacement({0, 1, 0, 1});
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(spawner_->PointIndex.get(), -1);
  EXPECT_EQ(spawner_->Instance.get().address, old_copy);
  EXPECT_EQ(spawner_->CurrentPoint.get().address, points_[2]->wrapper);
  EXPECT_EQ(Entry(2), points_[2]->wrapper);  // the old point went back first
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);     // and the next delay counts again

  // Three tests in all: a free point at the fourth draw is not reached.
  bays_[2]->closed = false;
  RunToFirstPlacement({0, 1, 0, 2});
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(range_bounds_.size(), 4u);  // the first pick and one new pick after each failed test
  RunToFirstPlacement({0, 1, 2});
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(FreePointSpawnerTest, AnEmptyArrayPlacesNothingAndLoadsTheNextDelay) {
  Start();
  SetPoints({});
  RunToFirstPlacement({});
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(spawner_->PointIndex.get(), -1);
  EXPECT_EQ(spawner_->DelayIndex.get(), 1);
  EXPECT_EQ(spawner_->Timer.get(), 1.0f);
}

TEST_F(FreePointSpawnerTest, ScriptErrors) {
  Start();
  // A point without a goal bay: the placement is abandoned at that test.
  engine::GameObject* bare = MakeObject("bare", false);
  SetPoints({bare->wrapper});
  spawner_->Timer = 0.0f;
  EXPECT_EQ(RaisedKind([&] { Tick(); }), managed::ExceptionKind::kNullReference);
  EXPECT_TRUE(Copies().empty());
  // An empty delay list: raised at every expiry, after the old point went back.
  SetPoints({0});
  spawner_->PointIndex = 0;
  spawner_->CurrentPoint = gref<Object>(points_[0]->wrapper);
  spawner_->RespawnDelays = script().NewArray<float>({});
  spawner_->Timer = 0.0f;
  EXPECT_EQ(RaisedKind([&] { Tick(); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Entry(0), points_[0]->wrapper);
  EXPECT_TRUE(Copies().empty());
}

}  // namespace
}  // namespace game_test
