// CarrierDropSpawner on the engine: its start and six round events, the carrier list's body and
// part tests, the waiting times stepped through `delays`, the countdown that also runs while a
// copy lives (which blocks the next drop), and the placement on the first carrier at or below the x limit.
#include "spawners/carrier_drop_spawner.h"
#include "spawner_fixture.h"
#include "looks/timed_renderer_toggle.h"

namespace game_test {
namespace {

class CarrierDropSpawnerTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    template_ = Template(1, "drop");
    AddBehaviour(template_, "BobbingMotion");
    spawner_ = Make<CarrierDropSpawner>("CarrierDropSpawner");
  }
  void Start() { script().Call(fn::CarrierDropSpawner_Start, spawner_); }
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::CarrierDropSpawner_Update, spawner_);
  }
  std::vector<uint32_t> Listed() {
    std::vector<uint32_t> out;
    const ListRef list = spawner_->carriers.get();
    for (int32_t i = 0; i < managed::ListCount(list); ++i) out.push_back(managed::ListGet(list, i));
    return out;
  }
  // A tagged object whose body is `body` wide (none: no renderer) and whose first part (when
  // given) is `part` wide.
  engine::GameObject* Candidate(float x, float body, float part = -1.0f) {
    engine::GameObject* c = MakeObject("candidate" + std::to_string(carriers_++), false);
    c->tag = "Carrier";
    c->transform->local_position = {x, 0, 3};
    if (body >= 0) WithWidth(c, body);
    if (part >= 0) {
      engine::GameObject* p = MakeObject("part");
      WithWidth(p, part);
      const gref<TimedRendererToggle> parts(AddBehaviour(c, "TimedRendererToggle"));
      parts->parts = gref<ArrayOf<gref<Object>>>(
          script().NewReferenceArray("UnityEngine.GameObject", {p->wrapper}));
    }
    eng().scene().SetActive(c, true);  // the tag search finds active objects
    return c;
  }
  void SetDelays(std::vector<float> delays) { spawner_->delays = script().NewArray<float>(delays); }

  engine::GameObject* template_ = nullptr;
  gref<CarrierDropSpawner> spawner_;
};

// Only the play start lists the carriers afresh and switches on; the countdown and the delay
// index stay as they are at every event.
TEST_F(CarrierDropSpawnerTest, StartAndRoundEventTable) {
  ASSERT_EQ(spawner_->delays.get()->length(), 1u);
  EXPECT_EQ(spawner_->delays.get()->at(0), 0.0f);
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(spawner_->dropPrefab.raw.get(), template_->wrapper);
  EXPECT_EQ(spawner_->countdown.get(), SlotFloatValue(kCdsStartCountdown));
  EXPECT_FALSE(Enabled(spawner_.address));
  EXPECT_EQ(Listeners(), before + 1);
  struct Case {
    const char* event;
    bool on_after, refreshed;
  };
  const Case cases[] = {
      {"RoundReset", false, false}, {"PlayStart", true, true}, {"RoundComplete", false, false},
      {"NextRound", false, false},  {"GameOver", false, false}, {"Restart", false, false},
  };
  for (const Case& c : cases) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (on_before ? " from on" : " from off"));
      SetEnabled(spawner_.address, on_before);
      spawner_->countdown = 1.25f;
      spawner_->delayIndex = 2;
      engine::GameObject* fresh = Carrier(0.0f);
      Event(spawner_.address, c.event);
      EXPECT_EQ(Enabled(spawner_.address), c.on_after);
      EXPECT_EQ(spawner_->countdown.get(), 1.25f);
      EXPECT_EQ(spawner_->delayIndex.get(), 2);
      EXPECT_EQ(Listed() == std::vector<uint32_t>{fresh->wrapper}, c.refreshed);
      eng().scene().Destroy(fresh->wrapper);
      Step();
      script().Call(fn::CarrierDropSpawner_RefreshCarriers, spawner_);
    }
  }
}

// The body test (box x size not greater than the carrier limit) and the part test (the first
// part's box against the part limit) each list the object: both passing lists it twice.
TEST_F(CarrierDropSpawnerTest, CarrierListBodyAndPartTests) {
  const float body_limit = SlotFloatValue(kCdsCarrierSizeLimit);
  const float part_limit = SlotFloatValue(kCdsPartSizeLimit);
  engine::GameObject* at_limit = Candidate(0, body_limit);
  Candidate(0, body_limit + 0.5f);
  engine::GameObject* both = Candidate(0, 1.0f, part_limit);
  engine::GameObject* part_only = Candidate(0, 10.0f, 1.0f);
  Candidate(0, 10.0f, part_limit + 0.5f);
  Candidate(0, -1.0f);  // no renderer
  script().Call(fn::CarrierDropSpawner_RefreshCarriers, spawner_);
  EXPECT_EQ(Listed(), (std::vector<uint32_t>{at_limit->wrapper, both->wrapper, both->wrapper,
                                             part_only->wrapper}));
  // An empty part array ends the refresh with what was listed before it.
  engine::GameObject* empty = Candidate(0, 1.0f, 1.0f);
  const gref<TimedRendererToggle> parts(
      eng().scene().GetComponent(empty, managed::FindClass("TimedRendererToggle"))->wrapper);
  parts->parts = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", {}));
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CarrierDropSpawner_RefreshCarriers, spawner_); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(Listed().size(), 5u);  // the four listings above and the empty one's body
}

// Each expiry steps to the next waiting time from the second on, the last repeating; the
// countdown runs while a copy lives, and the next drop comes on the first due frame after it is
// gone.
TEST_F(CarrierDropSpawnerTest, WaitingTimesAndTheLiveCopy) {
  Carrier(0.0f);
  Start();
  SetDelays({9.0f, 1.0f, 2.0f});
  spawner_->countdown = 0.5f;
  const float expected[] = {1.0f, 2.0f, 2.0f};
  for (float next : expected) {
    Update();  // due: next time, and a copy on the carrier
    EXPECT_EQ(spawner_->countdown.get(), next);
    ASSERT_EQ(Copies("drop").size(), 1u);
    // The countdown keeps running while the copy lives.
    Update();
    EXPECT_EQ(spawner_->countdown.get(), next - 0.5f);
    // A live copy blocks the next drop, however far the countdown has run.
    const int32_t index = spawner_->delayIndex;
    spawner_->countdown = -5.0f;
    Update();
    EXPECT_EQ(Copies("drop").size(), 1u);
    EXPECT_EQ(spawner_->delayIndex.get(), index);
    for (engine::GameObject* copy : Copies("drop")) eng().scene().Destroy(copy->wrapper);
    Step();
    spawner_->countdown = 0.5f;
  }
  EXPECT_EQ(spawner_->delayIndex.get(), 2);
  // One element: every expiry takes element 0.
  SetDelays({0.75f});
  spawner_->delayIndex = 0;
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 0.75f);
  EXPECT_EQ(spawner_->delayIndex.get(), 0);
  // An empty array: the index error at every due frame, and no drop.
  for (engine::GameObject* copy : Copies("drop")) eng().scene().Destroy(copy->wrapper);
  Step();
  SetDelays({});
  spawner_->countdown = 0.0f;
  EXPECT_EQ(RaisedKind([&] { Update(); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_TRUE(Copies("drop").empty());
}

// The copy goes on the first listed carrier at or below the x limit, becomes its child at the
// offset, is switched on (the board keeps the template off) and loses its bobbing; carriers
// beyond the limit, and destroyed ones, are passed over.
TEST_F(CarrierDropSpawnerTest, PlacementOnTheFirstCarrierWithinTheLimit) {
  const float limit = SlotFloatValue(kCdsCarrierXLimit);
  engine::GameObject* beyond = Carrier(limit + 0.5f);
  engine::GameObject* destroyed = Carrier(0.0f);
  engine::GameObject* at = Carrier(limit);
  engine::GameObject* low = Carrier(-3.0f);
  Start();
  eng().scene().Destroy(destroyed->wrapper);
  Step();
  script().Call(fn::CarrierDropSpawner_SpawnOnCarrier, spawner_);
  Step();
  const auto copies = Copies("drop");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(spawner_->currentDrop.raw.get(), copies[0]->wrapper);
  EXPECT_EQ(copies[0]->transform->parent, at->transform);
  EXPECT_EQ(copies[0]->transform->local_position.y, 0.5f);
  EXPECT_EQ(WorldPosition(copies[0]).x, limit);
  EXPECT_FALSE(template_->active_self);
  EXPECT_TRUE(eng().scene().ActiveInHierarchy(copies[0]));
  EXPECT_EQ(eng().scene().GetComponent(copies[0], managed::FindClass("BobbingMotion")), nullptr);
  // The copy moves with its carrier.
  at->transform->local_position.x = limit - 1.0f;
  EXPECT_EQ(WorldPosition(copies[0]).x, limit - 1.0f);
  // Every carrier beyond the limit: nothing, and the next waiting time was loaded all the same.
  at->transform->local_position.x = limit + 1.0f;
  for (engine::GameObject* go : Copies("drop")) eng().scene().Destroy(go->wrapper);
  Step();
  eng().scene().Destroy(beyond->wrapper);
  eng().scene().Destroy(low->wrapper);
  Step();
  spawner_ = Make<CarrierDropSpawner>("CarrierDropSpawner");
  Carrier(limit + 2.0f);
  Start();
  SetDelays({4.0f, 3.0f});
  spawner_->countdown = 0.25f;
  Update();
  EXPECT_TRUE(Copies("drop").empty());
  EXPECT_EQ(spawner_->countdown.get(), 3.0f);
}

}  // namespace
}  // namespace game_test
