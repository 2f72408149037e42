// TrackedCopySpawner on the engine: its start, the six round events, the countdown under the cap,
// the placements by the manager's spawn placement with free and occupied carriers, the cap on the
// direct spawn operations, the clearing of its copies and the owner link that reports a copy's end.
#include "motion/bobbing_motion.h"
#include "motion/shuttle_patrol.h"
#include "spawners/spawn_owner_link.h"
#include "spawner_fixture.h"
#include "spawners/tracked_copy_spawner.h"

namespace game_test {
namespace {

class TrackedCopySpawnerTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    template_ = Template(1, "item");
    AddBehaviour(template_, "SpawnOwnerLink");
    AddBehaviour(template_, "BobbingMotion");
    AddBehaviour(template_, "ShuttlePatrol");
    spawner_ = Make<TrackedCopySpawner>("TrackedCopySpawner");
  }
  void Start() { script().Call(fn::TrackedCopySpawner_Start, spawner_); }
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::TrackedCopySpawner_Update, spawner_);
  }
  int32_t CopyCount() { return managed::ListCount(spawner_->copies.get()); }
  int32_t CarrierCount() { return managed::ListCount(spawner_->carriers.get()); }
  uint32_t OwnerOf(engine::GameObject* copy) {
    const gref<SpawnOwnerLink> link(
        eng().scene().GetComponent(copy, managed::FindClass("SpawnOwnerLink"))->wrapper);
    return link->owner.raw;
  }
  bool Has(engine::GameObject* go, const char* cls) {
    return eng().scene().GetComponent(go, managed::FindClass(cls)) != nullptr;
  }

  engine::GameObject* template_ = nullptr;
  gref<TrackedCopySpawner> spawner_;
};

TEST_F(TrackedCopySpawnerTest, ConstructionAndStart) {
  EXPECT_EQ(spawner_->maxCopies.get(), 7);
  EXPECT_EQ(spawner_->liveCount.get(), 0);
  EXPECT_GT(spawner_->spawnInterval.get(), 0.0f);
  EXPECT_EQ(CarrierCount(), 0);
  engine::GameObject* c = Carrier(0.0f);
  MakeObject("untagged");
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(spawner_->dropPrefab.raw.get(), template_->wrapper);
  EXPECT_EQ(spawner_->countdown.get(), SlotFloatValue(kTcsStartCountdown));
  ASSERT_EQ(CarrierCount(), 1);
  EXPECT_EQ(managed::ListGet(spawner_->carriers.get(), 0), c->wrapper);
  EXPECT_FALSE(Enabled(spawner_.address));
  EXPECT_EQ(Listeners(), before + 1);
  // A slot set of one entry: the index error, and no registration.
  Manager()->namedEntries.get()->Slots =
      gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {0}));
  const auto other = Make<TrackedCopySpawner>("TrackedCopySpawner");
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::TrackedCopySpawner_Start, other); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Listeners(), before + 1);
}

// The six events by position: only the play start switches on (listing the carriers afresh);
// only the round completion destroys the copies, and liveCount falls only by what their owner
// links report (one per destroyed copy).
TEST_F(TrackedCopySpawnerTest, RoundEventTable) {
  struct Case {
    const char* event;
    bool on_after, copies_gone, carriers_refreshed;
  };
  const Case cases[] = {
      {"RoundReset", false, false, false},   {"PlayStart", true, false, true},
      {"RoundComplete", false, true, false}, {"NextRound", false, false, false},
      {"GameOver", false, false, false},     {"Restart", false, false, false},
  };
  Start();
  for (const Case& c : cases) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (on_before ? " from on" : " from off"));
      SetEnabled(spawner_.address, on_before);
      spawner_->liveCount = 0;
      SetPlacement(1);
      script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
      const uint32_t copy = managed::ListGet(spawner_->copies.get(), CopyCount() - 1);
      const int32_t live = spawner_->liveCount;
      const int32_t kept = CopyCount();
      engine::GameObject* fresh = Carrier(1.0f);
      Event(spawner_.address, c.event);
      Step();
      EXPECT_EQ(Enabled(spawner_.address), c.on_after);
      EXPECT_EQ(!Alive(copy), c.copies_gone);
      EXPECT_EQ(CopyCount() == 0, c.copies_gone);
      EXPECT_EQ(spawner_->liveCount.get(), c.copies_gone ? live - kept : live);
      const bool listed = CarrierCount() > 0 &&
                          managed::ListGet(spawner_->carriers.get(), CarrierCount() - 1) ==
                              fresh->wrapper;
      EXPECT_EQ(listed, c.carriers_refreshed);
      eng().scene().Destroy(fresh->wrapper);
      Step();
      script().Call(fn::TrackedCopySpawner_RefreshCarriers, spawner_);
    }
  }
}

// The countdown runs in scaled time only below the cap; each attempt restarts it from
// spawnInterval, also one that makes nothing.
TEST_F(TrackedCopySpawnerTest, CountdownCapAndRestart) {
  Start();
  SetPlacement(1);
  spawner_->countdown = 1.0f;
  spawner_->spawnInterval = 3.0f;
  SetTimeFactor(2.0f);
  Update(0.25f);
  EXPECT_FLOAT_EQ(spawner_->countdown.get(), 0.5f);
  EXPECT_TRUE(Copies("item").empty());
  Update(0.25f);  // to 0: the threshold
  EXPECT_EQ(Copies("item").size(), 1u);
  EXPECT_EQ(spawner_->liveCount.get(), 1);
  EXPECT_FLOAT_EQ(spawner_->countdown.get(), 3.0f);
  // At the cap nothing moves.
  spawner_->liveCount = 7;
  spawner_->countdown = 0.1f;
  Update(0.25f);
  EXPECT_FLOAT_EQ(spawner_->countdown.get(), 0.1f);
  EXPECT_EQ(Copies("item").size(), 1u);
  // Placement 2 with no free carrier: nothing, liveCount stays, the countdown restarts.
  spawner_->liveCount = 1;
  spawner_->countdown = 0.1f;
  SetPlacement(2);
  Update(0.25f);
  EXPECT_EQ(Copies("item").size(), 1u);
  EXPECT_EQ(spawner_->liveCount.get(), 1);
  EXPECT_FLOAT_EQ(spawner_->countdown.get(), 3.0f);
  // A dead template: no copy, and the countdown restarts after every attempt.
  spawner_->dropPrefab = gref<Object>();
  spawner_->countdown = 0.0f;
  Update(0.25f);
  EXPECT_FLOAT_EQ(spawner_->countdown.get(), 3.0f);
  EXPECT_EQ(spawner_->liveCount.get(), 1);
}

// Where SpawnOne puts a copy, by the spawn placement, the draw and the carriers' state.
TEST_F(TrackedCopySpawnerTest, PlacementsWithFreeAndOccupiedCarriers) {
  enum Where { kCarrier, kSpot, kNothing };
  struct Case {
    int32_t placement;
    bool carrier_free;
    int32_t draw;  // the 0..9 choice for other placements
    Where where;
  };
  const Case cases[] = {
      {2, true, -1, kCarrier},  {2, false, -1, kNothing}, {1, true, -1, kSpot},
      {1, false, -1, kSpot},    {0, true, 4, kCarrier},   {0, true, 7, kSpot},
      {0, false, 2, kSpot},     {3, true, 8, kCarrier},   {3, false, 1, kSpot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.placement << (c.carrier_free ? " free " : " occupied ")
                                      << c.draw);
    for (engine::GameObject* old : Copies("item")) eng().scene().Destroy(old->wrapper);
    Step();
    spawner_ = Make<TrackedCopySpawner>("TrackedCopySpawner");
    engine::GameObject* occupied = Carrier(-2.0f);
    eng().scene().SetParent(MakeObject("rider")->transform, occupied->transform);
    engine::GameObject* free = c.carrier_free ? Carrier(-1.0f) : nullptr;
    Start();
    SetPlacement(c.placement);
    std::vector<int32_t> draws;
    if (c.draw >= 0) draws.push_back(c.draw);
    draws.push_back(3);  // x of a random spot
    Draws(draws);
    script().Call(fn::TrackedCopySpawner_SpawnOne, spawner_);
    Step();
    const auto copies = Copies("item");
    ASSERT_EQ(copies.size(), c.where == kNothing ? 0u : 1u);
    EXPECT_EQ(spawner_->liveCount.get(), c.where == kNothing ? 0 : 1);
    if (c.where == kCarrier) {
      ASSERT_NE(free, nullptr);
      EXPECT_EQ(copies[0]->transform->parent, free->transform);
      EXPECT_EQ(copies[0]->transform->local_position.y, 0.5f);
      EXPECT_FALSE(Has(copies[0], "BobbingMotion"));
      EXPECT_TRUE(Has(copies[0], "ShuttlePatrol"));
    } else if (c.where == kSpot) {
      EXPECT_EQ(copies[0]->transform->parent, nullptr);
      EXPECT_EQ(WorldPosition(copies[0]).x, 3.0f);
      EXPECT_FALSE(Has(copies[0], "ShuttlePatrol"));
      EXPECT_TRUE(Has(copies[0], "BobbingMotion"));
    }
    if (c.where != kNothing) {
      EXPECT_EQ(OwnerOf(copies[0]), spawner_.address);
      EXPECT_EQ(managed::ListGet(spawner_->copies.get(), 0), copies[0]->wrapper);
    }
    for (engine::GameObject* go : {occupied, free}) {
      if (go) eng().scene().Destroy(go->wrapper);
    }
    Step();
  }
}

// A random spot: x from the integer range [-5, 5), the spot height, z from the float range
// between the depth start and scatterDepth less the margin; the identity rotation.
TEST_F(TrackedCopySpawnerTest, RandomSpotRanges) {
  Start();
  spawner_->scatterDepth = 6.0f;
  Draws({-5});
  script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
  ASSERT_EQ(ranges_.size(), 1u);
  EXPECT_EQ(ranges_[0], std::make_pair(-5, 5));
  ASSERT_EQ(float_ranges_.size(), 1u);
  EXPECT_EQ(float_ranges_[0], std::make_pair(1.0f, 5.0f));
  const auto copies = Copies("item");
  ASSERT_EQ(copies.size(), 1u);
  const engine::Vec3 p = WorldPosition(copies[0]);
  EXPECT_EQ(p.x, -5.0f);
  EXPECT_EQ(p.y, 0.5f);
  EXPECT_EQ(p.z, 1.0f);
  EXPECT_EQ(copies[0]->transform->local_rotation.w, 1.0f);
}

// The cap holds for the direct spawn operations too; CopyRemoved lowers the count without a
// floor, which allows further spawns.
TEST_F(TrackedCopySpawnerTest, CopyCapOnDirectSpawns) {
  Start();
  SetPlacement(1);
  for (int i = 0; i < 9; ++i) {
    script().Call(i % 2 ? fn::TrackedCopySpawner_SpawnOnFreeCarrier
                        : fn::TrackedCopySpawner_SpawnAtRandomSpot,
                  spawner_);
  }
  EXPECT_EQ(Copies("item").size(), 7u);
  EXPECT_EQ(spawner_->liveCount.get(), 7);
  for (int i = 0; i < 8; ++i) script().Call(fn::TrackedCopySpawner_CopyRemoved, spawner_);
  EXPECT_EQ(spawner_->liveCount.get(), -1);
  for (int i = 0; i < 8; ++i) script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
  EXPECT_EQ(Copies("item").size(), 15u);
  EXPECT_EQ(spawner_->liveCount.get(), 7);
}

// A destroyed carrier stays listed until the next refresh and is skipped; the first free one in
// list order wins.
TEST_F(TrackedCopySpawnerTest, DestroyedAndOccupiedCarriersAreSkipped) {
  engine::GameObject* gone = Carrier(0.0f);
  engine::GameObject* first = Carrier(1.0f);
  engine::GameObject* second = Carrier(2.0f);
  Start();
  eng().scene().Destroy(gone->wrapper);
  Step();
  EXPECT_EQ(CarrierCount(), 3);
  SetPlacement(2);
  script().Call(fn::TrackedCopySpawner_SpawnOnFreeCarrier, spawner_);
  script().Call(fn::TrackedCopySpawner_SpawnOnFreeCarrier, spawner_);
  script().Call(fn::TrackedCopySpawner_SpawnOnFreeCarrier, spawner_);
  const auto copies = Copies("item");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(first->transform->children.size(), 1u);
  EXPECT_EQ(second->transform->children.size(), 1u);
  EXPECT_EQ(spawner_->liveCount.get(), 2);
  // Without a carrier list the carrier spawn does nothing.
  spawner_->carriers = gref<managed::List>();
  script().Call(fn::TrackedCopySpawner_SpawnOnFreeCarrier, spawner_);
  EXPECT_EQ(spawner_->liveCount.get(), 2);
}

// Clearing skips copies already gone and empties the collection; liveCount falls only by the
// owner links of the copies destroyed, once each. The copies of a switched-off template (the
// board keeps its regular template off) are switched on, so they wake and report.
TEST_F(TrackedCopySpawnerTest, ClearingAndTheOwnerLink) {
  Start();
  SetPlacement(1);
  for (int i = 0; i < 3; ++i) script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
  auto copies = Copies("item");
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_FALSE(template_->active_self);
  for (engine::GameObject* copy : copies) EXPECT_TRUE(copy->active_self);
  eng().scene().Destroy(copies[1]->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 2);
  script().Call(fn::TrackedCopySpawner_DestroyAllCopies, spawner_);
  Step();
  EXPECT_TRUE(Copies("item").empty());
  EXPECT_EQ(CopyCount(), 0);
  EXPECT_EQ(spawner_->liveCount.get(), 0);
  // The same from an active template.
  engine::GameObject* live = Template(1, "live", true);
  AddBehaviour(live, "SpawnOwnerLink");
  Start();
  spawner_->liveCount = 0;
  script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
  script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 2);
  copies = Copies("live");
  ASSERT_EQ(copies.size(), 2u);
  eng().scene().Destroy(copies[0]->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 1);
  script().Call(fn::TrackedCopySpawner_DestroyAllCopies, spawner_);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 0);
  // The template's own link names no spawner: destroying it reports nothing.
  eng().scene().Destroy(live->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 0);
}

// A copy that holds its item as a child (each with a link): the item's end reports the copy's
// end once, through the copy's own link; the copy destroyed with its item, or after it, reports
// no more. Items of a copy the spawner did not make, or of one whose spawner is gone, report
// nothing.
TEST_F(TrackedCopySpawnerTest, AnItemInsideACopyReportsTheCopysEndOnce) {
  engine::GameObject* holder = Template(1, "holder", true);
  AddBehaviour(holder, "SpawnOwnerLink");
  engine::GameObject* item = MakeObject("Item");
  AddBehaviour(item, "SpawnOwnerLink");
  eng().scene().SetParent(item->transform, holder->transform, false);
  Start();
  SetPlacement(1);
  const auto spawn = [&] {
    script().Call(fn::TrackedCopySpawner_SpawnAtRandomSpot, spawner_);
    Step();
    return Copies("holder").back();
  };
  const auto item_of = [](engine::GameObject* copy) {
    return copy->transform->children.at(0)->game_object;
  };
  // The item taken: the copy's end is reported once, and the emptied copy goes with its item.
  engine::GameObject* taken = spawn();
  const uint32_t taken_copy = taken->wrapper;
  engine::GameObject* second = spawn();
  ASSERT_EQ(spawner_->liveCount.get(), 2);
  eng().scene().Destroy(item_of(taken)->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 1);
  EXPECT_FALSE(eng().scene().IsAlive(taken_copy));
  EXPECT_EQ(OwnerOf(second), spawner_.address);
  // The copy destroyed with its item.
  eng().scene().Destroy(second->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 0);
  // The template's item: its copy names no spawner.
  eng().scene().Destroy(item->wrapper);
  Step();
  EXPECT_EQ(spawner_->liveCount.get(), 0);
  // An item whose parent carries no link, and the item of a copy whose spawner is gone.
  engine::GameObject* bare = MakeObject("bare");
  engine::GameObject* loose = MakeObject("Item");
  AddBehaviour(loose, "SpawnOwnerLink");
  eng().scene().SetParent(loose->transform, bare->transform, false);
  Step();
  eng().scene().Destroy(loose->wrapper);
  Step();
  EXPECT_TRUE(eng().scene().IsAlive(bare->wrapper)) << "a parent that is no copy stays";
  engine::GameObject* orphan = MakeObject("orphan");
  const gref<SpawnOwnerLink> orphan_link(AddBehaviour(orphan, "SpawnOwnerLink"));
  engine::GameObject* orphan_item = MakeObject("Item");
  AddBehaviour(orphan_item, "SpawnOwnerLink");
  eng().scene().SetParent(orphan_item->transform, orphan->transform, false);
  const auto gone = Make<TrackedCopySpawner>("TrackedCopySpawner");
  orphan_link->owner = gref<Object>(gone.address);
  eng().scene().Destroy(holder_->wrapper);
  Step();
  eng().scene().Destroy(orphan_item->wrapper);
  Step();
  EXPECT_EQ(orphan_link->owner.raw.get(), gone.address);
  EXPECT_EQ(spawner_->liveCount.get(), 0);
}

}  // namespace
}  // namespace game_test
