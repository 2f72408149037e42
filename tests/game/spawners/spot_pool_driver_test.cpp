// SpotPoolDriver on the engine with two free-point spawners and three spots (goal bays): the pool
// built at start, both spawners started, the ticks in slot order on the one shared array (a spot
// held by one slot is never given to the other), the round events, a destroyed or unset slot and
// a level without spots.
#include "spawners/free_point_spawner.h"
#include "triggers/goal_bay.h"
#include "spawner_fixture.h"
#include "spawners/spot_pool_driver.h"

namespace game_test {
namespace {

class SpotPoolDriverTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    Template(2, "coin");
    Manager()->gameState = 1;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* spot = MakeObject("spot" + std::to_string(i), false);
      spot->transform->local_position = {static_cast<float>(i), 0, 5};
      AddBehaviour(spot, "GoalBay");
      spots_.push_back(spot);
    }
    driver_ = Make<SpotPoolDriver>("SpotPoolDriver");
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* holder = MakeObject("slot" + std::to_string(i), false);
      const gref<FreePointSpawner> slot(AddBehaviour(holder, "FreePointSpawner"));
      slot->PrefabSlot = 2;
      slot->RespawnDelays = script().NewArray<float>({1.0f});
      slots_.push_back(slot);
      driver_->slots.get()->set(i, slot);
    }
  }
  void Start() { script().Call(fn::SpotPoolDriver_Start, driver_); }
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::SpotPoolDriver_Update, driver_);
  }
  uint32_t Pool(uint32_t i) { return driver_->spotPool.get()->at(i).address; }
  uint32_t Held(int slot) { return slots_[slot]->CurrentPoint.raw; }
  // Both slots due on the next tick.
  void BothDue() {
    for (auto& slot : slots_) slot->Timer = 0.0f;
  }

  std::vector<engine::GameObject*> spots_;
  std::vector<gref<FreePointSpawner>> slots_;
  gref<SpotPoolDriver> driver_;
};

TEST_F(SpotPoolDriverTest, StartBuildsThePoolAndStartsBothSlots) {
  const auto fresh = Make<SpotPoolDriver>("SpotPoolDriver");
  ASSERT_EQ(fresh->slots.get()->length(), 2u);
  EXPECT_FALSE(fresh->slots.get()->at(0));
  EXPECT_FALSE(fresh->spotPool);
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(Listeners(), before + 1);
  ASSERT_EQ(driver_->spotPool.get()->length(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Pool(i), spots_[i]->wrapper);
  for (auto& slot : slots_) {
    EXPECT_EQ(slot->Prefab.raw.get(), Manager()->namedEntries.get()->Slots.get()->at(2).address);
    EXPECT_EQ(slot->PointIndex.get(), -1);
    EXPECT_EQ(slot->Timer.get(), SlotFloatValue(kFpsInitialDelay));
  }
  EXPECT_TRUE(Enabled(driver_.address));
}

// Two slots over three spots: each holds one, the pool keeps one; slot 0 takes first, and a
// draw of the spot slot 0 holds is passed over by slot 1. At their next turns each gives its spot
// back before it takes one.
TEST_F(SpotPoolDriverTest, TwoSlotsShareThreeSpots) {
  Start();
  BothDue();
  // Slot 0: draws 1 (taken). Slot 1: draws 1 (now empty), then 2 (taken).
  Draws({1, 1, 2});
  Update();
  EXPECT_EQ(Held(0), spots_[1]->wrapper);
  EXPECT_EQ(Held(1), spots_[2]->wrapper);
  EXPECT_EQ(Pool(0), spots_[0]->wrapper);
  EXPECT_EQ(Pool(1), 0u);
  EXPECT_EQ(Pool(2), 0u);
  EXPECT_EQ(Copies("coin").size(), 2u);
  // Both copies collected; both due again: slot 0 gives spot 1 back and may take it again, slot 1
  // then finds only spot 0 free besides its own, which it gave back first.
  for (engine::GameObject* c : Copies("coin")) eng().scene().Destroy(c->wrapper);
  Step();
  BothDue();
  Draws({1, 1, 0});
  Update();
  EXPECT_EQ(Held(0), spots_[1]->wrapper);
  EXPECT_EQ(Held(1), spots_[0]->wrapper);
  EXPECT_EQ(Pool(0), 0u);
  EXPECT_EQ(Pool(1), 0u);
  EXPECT_EQ(Pool(2), spots_[2]->wrapper);
}

// Only the play start switches the driver on. While it is off the engine ticks no slot: the
// timers stand and a held spot stays out of the pool until the slot's next turn after switching
// on.
TEST_F(SpotPoolDriverTest, RoundEventsAndTheHeldSpotWhileOff) {
  Start();
  for (const char* event : kSpawnerEvents) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(event) + (on_before ? " from on" : " from off"));
      SetEnabled(driver_.address, on_before);
      Event(driver_.address, event);
      EXPECT_EQ(Enabled(driver_.address), std::string(event) == "PlayStart");
    }
  }
  // A driver on an active object, run by the engine's frames.
  engine::GameObject* host = MakeObject("driver host");
  driver_ = gref<SpotPoolDriver>(AddBehaviour(host, "SpotPoolDriver"));
  for (int i = 0; i < 2; ++i) driver_->slots.get()->set(i, slots_[i]);
  Step(0.25f);
  BothDue();
  Draws({0, 2});
  Step(0.25f);
  ASSERT_EQ(Held(0), spots_[0]->wrapper);
  Event(driver_.address, "RoundComplete");
  for (engine::GameObject* c : Copies("coin")) eng().scene().Destroy(c->wrapper);
  slots_[0]->Timer = 0.75f;
  slots_[1]->Timer = 5.0f;  // slot 1 stays out of the way
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(slots_[0]->Timer.get(), 0.75f);
  EXPECT_EQ(Pool(0), 0u);
  Event(driver_.address, "PlayStart");
  Step(0.25f);
  EXPECT_EQ(slots_[0]->Timer.get(), 0.25f);
  EXPECT_EQ(Pool(0), 0u);
  Step(0.25f);  // runs out
  EXPECT_EQ(Pool(0), 0u);
  Draws({1});
  Step(0.25f);  // slot 0's turn: spot 0 back, spot 1 taken
  EXPECT_EQ(Pool(0), spots_[0]->wrapper);
  EXPECT_EQ(Held(0), spots_[1]->wrapper);
}

// A destroyed slot is skipped every frame and its spot stays out; the other keeps working.
TEST_F(SpotPoolDriverTest, DestroyedSlotIsSkipped) {
  Start();
  BothDue();
  Draws({0, 2});
  Update();
  ASSERT_EQ(Held(1), spots_[2]->wrapper);
  eng().scene().Destroy(slots_[1].address);
  for (engine::GameObject* c : Copies("coin")) eng().scene().Destroy(c->wrapper);
  Step();
  slots_[0]->Timer = 0.0f;
  Draws({1});
  Update();
  Update();
  EXPECT_EQ(Held(0), spots_[1]->wrapper);
  EXPECT_EQ(Pool(0), spots_[0]->wrapper);
  EXPECT_EQ(Pool(2), 0u);
}

// An unset slot fails the start after the slot before it was started; a level without spots
// gives an empty pool whose slots find nothing; spots made after the start are never used.
TEST_F(SpotPoolDriverTest, UnsetSlotAndNoSpots) {
  driver_->slots.get()->set(1, gref<FreePointSpawner>());
  slots_[0]->PointIndex = 5;
  EXPECT_EQ(RaisedKind([&] { Start(); }), managed::ExceptionKind::kNullReference);
  EXPECT_EQ(slots_[0]->PointIndex.get(), -1);
  for (engine::GameObject* s : spots_) eng().scene().Destroy(s->wrapper);
  Step();
  driver_->slots.get()->set(1, slots_[1]);
  Start();
  EXPECT_EQ(driver_->spotPool.get()->length(), 0u);
  AddBehaviour(MakeObject("late spot", false), "GoalBay");
  BothDue();
  Update();
  EXPECT_EQ(slots_[0]->PointIndex.get(), -1);
  EXPECT_EQ(slots_[1]->PointIndex.get(), -1);
  EXPECT_TRUE(Copies("coin").empty());
  EXPECT_EQ(driver_->spotPool.get()->length(), 0u);
}

}  // namespace
}  // namespace game_test
