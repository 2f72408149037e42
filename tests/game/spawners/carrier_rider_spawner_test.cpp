// CarrierRiderSpawner on the engine: its start and six round events (two of which destroy the
// copy), the stage gate, the carrier list's width test, the choice of carrier by list order and x
// limit, the carrier and spot placements with their anchors and settings, and the rider target.
#include "spawners/carrier_rider_spawner.h"
#include "motion/shuttle_patrol.h"
#include "spawner_fixture.h"
#include "motion/steady_mover.h"

namespace game_test {
namespace {

class CarrierRiderSpawnerTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    template_ = Template(0, "rider");
    MakeRiderParts(template_, 2);
    spawner_ = Make<CarrierRiderSpawner>("CarrierRiderSpawner");
    SetStage(2);
  }
  // The patrol with `anchors` child transforms and the mover the spawner writes.
  void MakeRiderParts(engine::GameObject* rider, int anchors) {
    std::vector<uint32_t> points;
    for (int i = 0; i < anchors; ++i) {
      engine::GameObject* a = MakeObject("anchor" + std::to_string(i));
      eng().scene().SetParent(a->transform, rider->transform);
      points.push_back(a->transform->wrapper);
    }
    const gref<ShuttlePatrol> patrol(AddBehaviour(rider, "ShuttlePatrol"));
    patrol->waypoints =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Transform", points));
    gref<SteadyMover>(AddBehaviour(rider, "SteadyMover"))->speed = -7.0f;
  }
  void SetStage(int32_t stage) { Manager()->roundStage = stage; }
  void Start() { script().Call(fn::CarrierRiderSpawner_Start, spawner_); }
  void Update() {
    Step();
    script().Call(fn::CarrierRiderSpawner_Update, spawner_);
  }
  std::vector<uint32_t> Listed() {
    std::vector<uint32_t> out;
    const ListRef list = spawner_->carriers.get();
    for (int32_t i = 0; i < managed::ListCount(list); ++i) out.push_back(managed::ListGet(list, i));
    return out;
  }
  engine::Vec3 Anchor(engine::GameObject* copy, uint32_t i) {
    const gref<ShuttlePatrol> patrol(
        eng().scene().GetComponent(copy, managed::FindClass("ShuttlePatrol"))->wrapper);
    auto* t = eng().scene().FindAs<engine::Transform>(patrol->waypoints.get()->at(i).address);
    return t->local_position;
  }
  float Setting(engine::GameObject* copy) {
    return gref<SteadyMover>(
               eng().scene().GetComponent(copy, managed::FindClass("SteadyMover"))->wrapper)
        ->speed;
  }
  engine::Vec3 SlotVec(uint32_t slot) {
    return {SlotFloatValue(slot), SlotFloatValue(slot + 1), SlotFloatValue(slot + 2)};
  }
  float Wide() { return SlotFloatValue(kCrsCarrierWidthLimit); }

  engine::GameObject* template_ = nullptr;
  gref<CarrierRiderSpawner> spawner_;
};

void ExpectVec(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// The round reset and the next round destroy a live copy; the play start and the next round list
// the carriers afresh; only the play start switches on.
TEST_F(CarrierRiderSpawnerTest, StartAndRoundEventTable) {
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(Listeners(), before + 1);
  EXPECT_EQ(spawner_->dropPrefab.raw.get(), template_->wrapper);
  EXPECT_FALSE(Enabled(spawner_.address));
  struct Case {
    const char* event;
    bool on_after, copy_destroyed, refreshed;
  };
  const Case cases[] = {
      {"RoundReset", false, true, false},   {"PlayStart", true, false, true},
      {"RoundComplete", false, false, false}, {"NextRound", false, true, true},
      {"GameOver", false, false, false},    {"Restart", false, false, false},
  };
  for (const Case& c : cases) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (on_before ? " from on" : " from off"));
      SetEnabled(spawner_.address, on_before);
      const uint32_t copy = MakeObject("copy")->wrapper;  // the record may go with the copy
      spawner_->currentDrop = gref<Object>(copy);
      engine::GameObject* fresh = Carrier(0.0f, Wide());
      Event(spawner_.address, c.event);
      Step();
      EXPECT_EQ(Enabled(spawner_.address), c.on_after);
      EXPECT_EQ(!Alive(copy), c.copy_destroyed);
      EXPECT_EQ(Listed() == std::vector<uint32_t>{fresh->wrapper}, c.refreshed);
      eng().scene().Destroy(fresh->wrapper);
      if (Alive(copy)) eng().scene().Destroy(copy);
      Step();
      script().Call(fn::CarrierRiderSpawner_RefreshCarriers, spawner_);
    }
  }
}

// Copies are made only from the stage 2 on (the stage read unsigned), at once and without a
// timer, one at a time; a copy destroyed is replaced on the next frame.
TEST_F(CarrierRiderSpawnerTest, StageGateAndOneCopy) {
  Start();
  struct Case {
    int32_t stage;
    bool made;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{5, true},
                       Case{-1, true}}) {
    SCOPED_TRACE(c.stage);
    for (engine::GameObject* old : Copies("rider")) eng().scene().Destroy(old->wrapper);
    Step();
    SetStage(c.stage);
    Update();
    Update();
    EXPECT_EQ(Copies("rider").size(), c.made ? 1u : 0u);
  }
  const uint32_t first = Copies("rider")[0]->wrapper;
  eng().scene().Destroy(first);
  Update();
  ASSERT_EQ(Copies("rider").size(), 1u);
  EXPECT_NE(Copies("rider")[0]->wrapper, first);
  EXPECT_EQ(Targets()->RiderAiTarget.raw.get(), Copies("rider")[0]->wrapper);
  // A dead template or no carrier list: nothing.
  for (engine::GameObject* old : Copies("rider")) eng().scene().Destroy(old->wrapper);
  spawner_->dropPrefab = gref<Object>();
  Update();
  EXPECT_TRUE(Copies("rider").empty());
}

// Listed: a box at least the width limit wide (equal included); chosen: the first listed carrier
// whose x is not beyond the limit (equal included), whatever the others' distances; destroyed
// ones are skipped.
TEST_F(CarrierRiderSpawnerTest, CarrierPlacementWithAnchorsAndSetting) {
  const float limit = SlotFloatValue(kCrsRiderXLimit);
  Carrier(0.0f, Wide() - 0.25f);                        // too narrow: not listed
  engine::GameObject* gone = Carrier(0.0f, Wide());     // destroyed after the refresh
  Carrier(limit + 0.5f, Wide() + 1.0f);                 // beyond the limit
  engine::GameObject* chosen = Carrier(limit, Wide());  // at the limit
  Carrier(-4.0f, Wide());                               // later in the list
  Start();
  EXPECT_EQ(Listed().size(), 4u);
  eng().scene().Destroy(gone->wrapper);
  Update();
  const auto copies = Copies("rider");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform->parent, chosen->transform);
  ExpectVec(copies[0]->transform->local_position, SlotVec(kCrsCarrierOffset));
  ExpectVec(Anchor(copies[0], 0), SlotVec(kCrsCarrierAnchor0));
  ExpectVec(Anchor(copies[0], 1), SlotVec(kCrsCarrierAnchor1));
  EXPECT_EQ(Setting(copies[0]), SlotFloatValue(kCrsCarrierSetting));
  EXPECT_EQ(spawner_->currentDrop.raw.get(), copies[0]->wrapper);
  EXPECT_EQ(Targets()->RiderAiTarget.raw.get(), copies[0]->wrapper);
  // The copy rides its carrier.
  chosen->transform->local_position.x = 1.0f;
  EXPECT_EQ(WorldPosition(copies[0]).x, 1.0f + SlotFloatValue(kCrsCarrierOffset));
}

// With every listed carrier beyond the limit (or none listed) the copy stands at the spot,
// unparented, with the spot's anchors and setting.
TEST_F(CarrierRiderSpawnerTest, SpotPlacementWhenNoCarrierQualifies) {
  const float limit = SlotFloatValue(kCrsRiderXLimit);
  Carrier(limit + 0.01f, Wide());
  Start();
  Update();
  const auto copies = Copies("rider");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform->parent, nullptr);
  ExpectVec(WorldPosition(copies[0]), SlotVec(kCrsSpotPosition));
  ExpectVec(Anchor(copies[0], 0), SlotVec(kCrsSpotAnchor0));
  ExpectVec(Anchor(copies[0], 1), SlotVec(kCrsSpotAnchor1));
  EXPECT_EQ(Setting(copies[0]), SlotFloatValue(kCrsSpotSetting));
  EXPECT_EQ(Targets()->RiderAiTarget.raw.get(), copies[0]->wrapper);
}

// A patrol of one anchor: the index error after the copy was made and kept; the spot setting and
// the target are not written, and no second copy follows while the first lives.
TEST_F(CarrierRiderSpawnerTest, TooFewAnchorsStopsAfterTheCopy) {
  engine::GameObject* short_rider = Template(0, "short");
  MakeRiderParts(short_rider, 1);
  Start();
  const uint32_t target = Targets()->RiderAiTarget.raw;
  Step();
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CarrierRiderSpawner_Update, spawner_); }),
            managed::ExceptionKind::kIndexOutOfRange);
  const auto copies = Copies("short");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(spawner_->currentDrop.raw.get(), copies[0]->wrapper);
  ExpectVec(Anchor(copies[0], 0), SlotVec(kCrsSpotAnchor0));
  EXPECT_EQ(Setting(copies[0]), -7.0f);
  EXPECT_EQ(Targets()->RiderAiTarget.raw.get(), target);
  Update();
  EXPECT_EQ(Copies("short").size(), 1u);
}

}  // namespace
}  // namespace game_test
