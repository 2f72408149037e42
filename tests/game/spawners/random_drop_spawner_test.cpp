// RandomDropSpawner on the engine: its start, the six round events, the gated countdown with its
// restart and drop thresholds, the one-copy rule, the drop's spot and what it publishes.
#include "spawners/random_drop_spawner.h"
#include "spawner_fixture.h"

namespace game_test {
namespace {

class RandomDropSpawnerTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    template_ = Template(1, "drop");
    AddBehaviour(template_, "ShuttlePatrol");
    Manager()->settingA = 5;  // the gate count after the reset to defaults: open for 4 players
    spawner_ = Make<RandomDropSpawner>("RandomDropSpawner");
  }
  void Start() { script().Call(fn::RandomDropSpawner_Start, spawner_); }
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::RandomDropSpawner_Update, spawner_);
  }
  float Const(uint32_t slot) { return SlotFloatValue(slot); }

  engine::GameObject* template_ = nullptr;
  gref<RandomDropSpawner> spawner_;
};

TEST_F(RandomDropSpawnerTest, StartTakesEntryOneAndSwitchesOff) {
  EXPECT_EQ(spawner_->respawnDelay.get(), Const(kRdsDefaultRespawnDelay));
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(spawner_->dropPrefab.raw.get(), template_->wrapper);
  EXPECT_EQ(spawner_->countdown.get(), Const(kRdsStartCountdown));
  EXPECT_FALSE(Enabled(spawner_.address));
  EXPECT_EQ(Listeners(), before + 1);
  // A slot set of one entry fails before anything changes.
  Manager()->namedEntries.get()->Slots =
      gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {0}));
  const auto other = Make<RandomDropSpawner>("RandomDropSpawner");
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::RandomDropSpawner_Start, other); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(other->countdown.get(), 0.0f);
  EXPECT_TRUE(Enabled(other.address));
  EXPECT_EQ(Listeners(), before + 1);
}

// Play start and next round switch on with their own countdowns; every other event switches off
// and keeps the countdown, the copy and the shared target.
TEST_F(RandomDropSpawnerTest, RoundEventTable) {
  struct Case {
    const char* event;
    bool on_after;
    uint32_t countdown_slot;  // 0: kept
  };
  const Case cases[] = {
      {"RoundReset", false, 0},    {"PlayStart", true, kRdsFirstSwitchOnCountdown},
      {"RoundComplete", false, 0}, {"NextRound", true, kRdsSecondSwitchOnCountdown},
      {"GameOver", false, 0},      {"Restart", false, 0},
  };
  Start();
  engine::GameObject* copy = MakeObject("earlier");
  for (const Case& c : cases) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (on_before ? " from on" : " from off"));
      SetEnabled(spawner_.address, on_before);
      spawner_->countdown = 7.5f;
      spawner_->currentDrop = gref<Object>(copy->wrapper);
      Targets()->TargetObject = gref<Object>(copy->wrapper);
      Event(spawner_.address, c.event);
      EXPECT_EQ(Enabled(spawner_.address), c.on_after);
      EXPECT_EQ(spawner_->countdown.get(), c.countdown_slot ? Const(c.countdown_slot) : 7.5f);
      EXPECT_EQ(spawner_->currentDrop.raw.get(), copy->wrapper);
      EXPECT_EQ(Targets()->TargetObject.raw.get(), copy->wrapper);
    }
  }
  EXPECT_TRUE(Alive(copy->wrapper));
}

// The countdown runs only while no copy is alive and the gate count is not below the player
// count; at or below the restart threshold it starts again from respawnDelay; a drop is due at
// or below the drop threshold, and a live copy then only sets the countdown back.
TEST_F(RandomDropSpawnerTest, GatedCountdownAndThresholds) {
  Start();
  spawner_->respawnDelay = 2.0f;
  struct Case {
    uint32_t gate;
    int32_t players;
    float before, after;
    bool drops;
  };
  const Case cases[] = {
      {4, 4, 1.0f, 0.5f, false},   // the gate open at equality
      {3, 4, 1.0f, 1.0f, false},   // closed: the countdown stands
      {3, 4, 0.0f, 0.0f, true},    // closed, but a countdown already due still drops
      {4, 1, 0.0f, 1.5f, false},   // restart: respawnDelay, then the frame's time
      {4, 1, 0.5f, 0.0f, true},    // runs out on this frame
      {0, 1, -1.0f, -1.0f, true},  // gate 0 with a player: closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gate << "/" << c.players << " from " << c.before);
    for (engine::GameObject* old : Copies("drop")) eng().scene().Destroy(old->wrapper);
    Step();
    Manager()->settingA = c.gate;
    Manager()->playerCount = c.players;
    spawner_->currentDrop = gref<Object>();
    spawner_->countdown = c.before;
    Update();
    EXPECT_EQ(spawner_->countdown.get(), c.after);
    EXPECT_EQ(Copies("drop").size(), c.drops ? 1u : 0u);
    EXPECT_EQ(spawner_->currentDrop.raw.get() != 0, c.drops);
  }
  // With the copy alive: back to respawnDelay on every due frame, no second copy.
  ASSERT_EQ(Copies("drop").size(), 1u);
  for (int i = 0; i < 3; ++i) {
    spawner_->countdown = -0.25f;
    Update();
    EXPECT_EQ(spawner_->countdown.get(), 2.0f);
  }
  spawner_->countdown = 0.75f;
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 0.75f);  // a live copy stops the countdown
  EXPECT_EQ(Copies("drop").size(), 1u);
  // Once the copy is gone the countdown runs from the value it holds.
  Manager()->settingA = 5;
  eng().scene().Destroy(Copies("drop")[0]->wrapper);
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 0.25f);
}

// A switch-on countdown at or below the restart threshold acts like respawnDelay.
TEST_F(RandomDropSpawnerTest, SwitchOnCountdownAtTheRestartThreshold) {
  Start();
  spawner_->respawnDelay = 3.0f;
  Event(spawner_.address, "PlayStart");
  spawner_->countdown = Const(kRdsRestartThreshold);
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 2.5f);
}

// The drop: x from [-5, 5), z the base depth plus [1, 10), at the drop height with the identity
// rotation; it is switched on (the board keeps the template off), becomes the shared target and
// loses its patrol. A copy without a patrol stays as it is; a dead template drops nothing and
// leaves the target.
TEST_F(RandomDropSpawnerTest, DropSpotTargetAndStrip) {
  Start();
  Draws({4, 9});
  spawner_->countdown = 0.5f;
  Update();
  ASSERT_EQ(ranges_.size(), 2u);
  EXPECT_EQ(ranges_[0], std::make_pair(-5, 5));
  EXPECT_EQ(ranges_[1], std::make_pair(1, 10));
  Step();
  const auto copies = Copies("drop");
  ASSERT_EQ(copies.size(), 1u);
  const engine::Vec3 p = WorldPosition(copies[0]);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, Const(kRdsDropHeight));
  EXPECT_EQ(p.z, Const(kRdsBaseDepth) + 9.0f);
  EXPECT_EQ(copies[0]->transform->local_rotation.w, 1.0f);
  EXPECT_FALSE(template_->active_self);
  EXPECT_TRUE(copies[0]->active_self);
  EXPECT_EQ(Targets()->TargetObject.raw.get(), copies[0]->wrapper);
  EXPECT_EQ(eng().scene().GetComponent(copies[0], managed::FindClass("ShuttlePatrol")), nullptr);
  // Without a patrol on the template.
  engine::GameObject* plain = Template(1, "plain");
  AddBehaviour(plain, "Spinner");
  Start();
  spawner_->currentDrop = gref<Object>();
  spawner_->countdown = 0.5f;
  Update();
  Step();
  ASSERT_EQ(Copies("plain").size(), 1u);
  EXPECT_NE(eng().scene().GetComponent(Copies("plain")[0], managed::FindClass("Spinner")), nullptr);
  // A dead template.
  const uint32_t target = Targets()->TargetObject.raw;
  spawner_->dropPrefab = gref<Object>();
  spawner_->currentDrop = gref<Object>();
  spawner_->countdown = 0.5f;
  Update();
  EXPECT_EQ(spawner_->currentDrop.raw.get(), 0u);
  EXPECT_EQ(Targets()->TargetObject.raw.get(), target);
}

}  // namespace
}  // namespace game_test
