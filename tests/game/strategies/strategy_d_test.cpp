// The carry-and-deliver rules of game modes 0 and 6 (strategy D) on a started player character,
// through its class table: item hand-overs up to three, the bonus, deliveries of one, two and
// three items with their tinted award objects and points, a collected count outside 1 to 3, the
// goal with nothing carried, the drop of the carried items at a death by the ray below the
// character, and the rows, finishes and restarts. The level's item spawner is the real class; its
// two spawn operations are noted in its place (their own tests are the spawner's).
#include <string>
#include <vector>

#include "character/effect_settings.h"
#include "manager/named_entry_list.h"
#include "player/managed/array.h"
#include "player/managed/list.h"
#include "strategies/player_character_strategy_d.h"
#include "strategy_fixture.h"
#include "strategies/tinted_colours.h"
#include "spawners/tracked_copy_spawner.h"
#include "trackers/tracker_a.h"

namespace game_test {
namespace {

constexpr int32_t kModeD = 0;

class StrategyDTest : public StrategyFixture {
 protected:
  void SetUp() override {
    StrategyFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::TrackedCopySpawner_SpawnOnFreeCarrier,
                      [this](uint32_t target) { spawns_.push_back({target, "carrier"}); });
    script().BindStub(stub::TrackedCopySpawner_SpawnAtRandomSpot,
                      [this](uint32_t target) { spawns_.push_back({target, "spot"}); });
    // The engine's own clone, noted.
    script().BindStub(stub::Object_Instantiate, [this](uint32_t original) {
      const uint32_t copy = eng().scene().Instantiate(original, &script().ctx());
      clones_.push_back(copy);
      return copy;
    });
  }
  // The character in mode D with the level's item spawner among the central manager's entries.
  void StartD(int32_t index, bool with_effect, bool with_spawner = true) {
    if (with_spawner) {
      engine::GameObject* entry = MakeObject(Text(kStrategyDDropTargetName));
      spawner_ = AddBehaviour(entry, "TrackedCopySpawner");
      managed::ListAdd(Manager()->namedEntries->Entries, entry->wrapper);
    }
    StartIn(kModeD, index, with_effect);
    clones_.clear();  // the character's own at its start
  }
  void FreshD(int32_t index, bool with_effect, bool with_spawner = true) {
    Fresh();
    spawns_.clear();
    clones_.clear();
    spawner_ = 0;
    StartD(index, with_effect, with_spawner);
  }
  // The three award objects: each with its settings component and a tint part of two colours
  // beside a part of another name.
  void AwardObjects() {
    for (int32_t i = 0; i < kStrategyDAwardCount; ++i) {
      engine::GameObject* award = MakeObject("Award" + std::to_string(i), false);
      gref<EffectSettings>(AddBehaviour(award, "Tests.EffectSettings"))->value = -1.0f;
      for (const char* part : {"Other", "Tint"}) {
        engine::GameObject* child = MakeObject(Text(kStrategyDTintPartName) == part ? part : "Other");
        eng().scene().SetParent(child->transform, award->transform);
        const Array<Colour> colours = managed::NewArray<Colour>(Slot(kClassColour), 2);
        colours->set(0, Colour{0.5f, 1.0f, 0.25f, 1.0f});
        colours->set(1, Colour{1.0f, 0.0f, 2.0f, 0.5f});
        gref<TintedColours>(AddBehaviour(child, "TintedColours"))->colours = colours;
      }
      eng().scenes().RegisterResource(Text(kStrategyDAwardNames + i), award->wrapper);
    }
  }
  // The character has reached `n` goals.
  void Collected(int32_t n) {
    ASSERT_TRUE(pc_->collected.get());
    for (int32_t i = 0; i < n; ++i) managed::ListAdd(pc_->collected, MakeObject("Goal")->wrapper);
  }
  std::vector<Colour> TintOf(uint32_t award, const std::string& part) {
    auto* go = dynamic_cast<engine::GameObject*>(eng().scene().Find(award));
    for (engine::Transform* child : go->transform->children) {
      if (child->game_object->name != part) continue;
      for (engine::Component* c : child->game_object->components) {
        auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
        if (b && b->cls == Slot(kClassTintedColours)) {
          const gref<ArrayOf<Colour>> colours = gref<TintedColours>(b->wrapper)->colours;
          std::vector<Colour> out;
          for (uint32_t i = 0; i < colours->length(); ++i) out.push_back(colours->at(i));
          return out;
        }
      }
    }
    return {};
  }
  gref<EffectSettings> SettingsOf(uint32_t award) {
    auto* go = dynamic_cast<engine::GameObject*>(eng().scene().Find(award));
    for (engine::Component* c : go->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && b->cls == Slot(kClassEffectSettings)) return gref<EffectSettings>(b->wrapper);
    }
    return {};
  }
  std::string Text(uint32_t slot) { return script().ReadString(Slot(slot)); }
  uint32_t RespawnMethod() { return Slot(kPcRespawnStepMethod); }
  std::vector<std::pair<float, uint32_t>> RespawnTimer() {
    return {{SlotFloatValue(kStrategyDGoalDelay), RespawnMethod()}};
  }

  std::vector<std::pair<uint32_t, std::string>> spawns_;
  std::vector<uint32_t> clones_;
  uint32_t spawner_ = 0;
};

TEST_F(StrategyDTest, ModesZeroAndSixGetTheClass) {
  for (int32_t mode : {0, 6}) {
    SCOPED_TRACE(mode);
    Fresh();
    StartIn(mode, 0, true);
    EXPECT_EQ(managed::ClassOf(S().address), Slot(kClassPlayerCharacterStrategyD));
  }
}

// Items up to three, the third with its own sound; at three the item stays; without an effect the
// item is taken without a sound.
TEST_F(StrategyDTest, ItemHandOvers) {
  struct Case {
    bool with_effect;
    int32_t carried;
    std::vector<int32_t> sounds;
    bool taken;
  };
  const Case cases[] = {{true, 0, {2}, true},   {true, 1, {2}, true}, {true, 2, {36}, true},
                        {true, 3, {6}, false},  {true, 5, {6}, false}, {false, 0, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.with_effect << " carried " << c.carried);
    FreshD(0, c.with_effect);
    ExpectItemHandOver(c.with_effect, c.carried, c.sounds, c.taken, Text(kStrategyItemName));
  }
}

// A bonus gives its value, counts kinds 4 and 8 and starts the character's timed bonus state (which
// shows the bonus mesh itself: the strategy does not).
TEST_F(StrategyDTest, BonusHandOver) {
  StartD(0, true);
  eng().scenes().RegisterResource(script().ReadString(Slot(kPcIndicatorNames + 1)),
                                  MakeObject("Indicator", false)->wrapper);
  engine::GameObject* bonus = Handed(Text(kStrategyBonusName));
  gref<TrackerA>(AddBehaviour(bonus, "TrackerA"))->Index = 1;
  HandOver(bonus);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{7}));
  EXPECT_TRUE(bonus->destroy_pending);
  EXPECT_EQ(pc_->pendingAction.get(), 2);  // kind 1 arms action 2
  EXPECT_EQ(Events(4), 1);
  EXPECT_EQ(Events(8), 1);
  EXPECT_EQ(Carried(), 0);
  EXPECT_EQ(ItemsTaken(), 0);
  EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{
                          {SlotFloatValue(kPcStateDelay), Slot(kPcStateEndMethod)}}));
}

// Deliveries of one, two and three items: the goal event, the sound, the award object of the
// collected count at the character with its display value and tinted part, the points, the stop
// and the respawn.
TEST_F(StrategyDTest, Deliveries) {
  const uint32_t points[] = {1000, 3000, 10000};
  for (int32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    FreshD(2, true);
    AwardObjects();
    Manager()->playerColours->set(2, Colour{0.5f, 0.5f, 1.0f, 0.5f});
    eng().scene().SetWorldPosition(player_->transform, {1.5f, 0.0f, 6.0f});
    effect_->Count = n;
    Collected(n);
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(Events(1), n);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{2 + n}));
    ASSERT_EQ(clones_.size(), 1u);
    const uint32_t award = clones_[0];
    EXPECT_EQ(dynamic_cast<engine::GameObject*>(eng().scene().Find(award))->name,
              "Award" + std::to_string(n - 1) + "(Clone)");
    const engine::Vec3 at = eng().scene().WorldPosition(
        dynamic_cast<engine::GameObject*>(eng().scene().Find(award))->transform);
    EXPECT_EQ(at.x, 1.5f);
    EXPECT_EQ(at.z, 6.0f);
    ASSERT_TRUE(SettingsOf(award));
    EXPECT_EQ(SettingsOf(award)->value.get(), SlotFloatValue(kStrategyDAwardDisplay));
    const std::vector<Colour> tint = TintOf(award, "Tint");
    ASSERT_EQ(tint.size(), 2u);
    const float expected[2][4] = {{0.25f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.0f, 2.0f, 0.25f}};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(tint[i].r.get(), expected[i][0]);
      EXPECT_EQ(tint[i].g.get(), expected[i][1]);
      EXPECT_EQ(tint[i].b.get(), expected[i][2]);
      EXPECT_EQ(tint[i].a.get(), expected[i][3]);
    }
    EXPECT_EQ(TintOf(award, "Other")[0].r.get(), 0.5f) << "other parts keep their colours";
    EXPECT_EQ(Score(), points[n - 1]);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Timers(), RespawnTimer());
  }
}

// A collected count outside 1 to 3 has no award object and no points, but the effect is stopped
// and the respawn scheduled, so the character is not left out of play. A missing award resource
// still pays.
TEST_F(StrategyDTest, DeliveriesOutsideTheAwardsAndWithoutTheAwardObject) {
  struct Case {
    int32_t carried;
    int32_t collected;
    bool awards_loaded;
    uint32_t points;
  };
  const Case cases[] = {{1, 0, true, 0}, {2, 4, true, 0}, {3, 7, true, 0}, {2, 2, false, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "carried " << c.carried << " collected " << c.collected);
    FreshD(0, true);
    if (c.awards_loaded) AwardObjects();
    effect_->Count = c.carried;
    Collected(c.collected);
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(Events(1), c.carried);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{2 + c.carried}));
    EXPECT_TRUE(clones_.empty());
    EXPECT_EQ(Score(), c.points);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Timers(), RespawnTimer());
  }
}

TEST_F(StrategyDTest, GoalWithNothingCarriedOrWithoutEffect) {
  for (bool with_effect : {true, false}) {
    SCOPED_TRACE(with_effect);
    FreshD(0, with_effect);
    AwardObjects();
    Collected(1);
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{21}));
    EXPECT_EQ(Events(1), 0);
    EXPECT_EQ(Score(), 0u);
    EXPECT_TRUE(clones_.empty());
    EXPECT_EQ(Timers(), RespawnTimer());
  }
}

// A death drops one spawn per carried item: on a free carrier when the ray below the character
// meets the drop layer, else at a random spot; nothing without items or without the spawner.
TEST_F(StrategyDTest, DeathDropsTheCarriedItems) {
  struct Case {
    int32_t carried;
    bool ground;  // a box of the drop layer below the character
    int32_t ground_layer;
    bool with_spawner;
    std::vector<std::string> spawns;
  };
  const Case cases[] = {
      {2, true, 4, true, {"carrier", "carrier"}},
      {2, false, 4, true, {"spot", "spot"}},
      {3, true, 5, true, {"spot", "spot", "spot"}},
      {1, true, 4, true, {"carrier"}},
      {0, true, 4, true, {}},
      {2, true, 4, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "carried " << c.carried << " ground " << c.ground
                                    << " layer " << c.ground_layer << " spawner "
                                    << c.with_spawner);
    FreshD(0, true, c.with_spawner);
    eng().scene().SetWorldPosition(player_->transform, {0.0f, 1.0f, 4.0f});
    if (c.ground) {
      engine::GameObject* box = MakeObject("Ground");
      box->layer = c.ground_layer;
      box->transform->local_position = {0.0f, -0.5f, 4.0f};
      eng().physics().AddBoxCollider(box);
    }
    effect_->Count = c.carried;
    pc_->pendingAction = 1;
    Op(kSlotStrategyHandleDeath);
    std::vector<std::string> kinds;
    for (const auto& [target, kind] : spawns_) {
      EXPECT_EQ(target, spawner_);
      kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, c.spawns);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(pc_->pendingAction.get(), -1) << "the turn state ended";
  }
}

// Row and finish end the turn state and stop the effect; the restart clears the action and
// hides the bonus mesh.
TEST_F(StrategyDTest, RowsFinishesAndRestarts) {
  StartD(0, true);
  for (uint32_t slot : {kSlotStrategyHandleRowReached, kSlotStrategyHandleFinish}) {
    SCOPED_TRACE(slot);
    effect_->Count = 2;
    pc_->pendingAction = 1;
    Op(slot);
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(pc_->pendingAction.get(), -1);
    EXPECT_EQ(Score(), 0u);
  }
  engine::Renderer* mesh = AddRenderer(Child(Text(kPcStateMeshName)));
  mesh->enabled = true;
  effect_->Count = 2;
  pc_->pendingAction = 1;
  Op(kSlotStrategyHandleRestart);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_FALSE(mesh->enabled);
  EXPECT_EQ(Carried(), 2) << "the restart keeps the items";
}

// Without an effect component there is nothing to stop or drop: rows, finishes and deaths still
// end the turn state, and a character hit in play has its death resolved (put back at its
// respawn point, a life taken) instead of being left dying.
TEST_F(StrategyDTest, WithoutAnEffectTheTurnEndsAndTheDeathIsResolved) {
  for (uint32_t slot : {kSlotStrategyHandleRowReached, kSlotStrategyHandleFinish,
                        kSlotStrategyHandleDeath}) {
    SCOPED_TRACE(slot);
    FreshD(0, false);
    pc_->pendingAction = 1;
    Op(slot);
    EXPECT_EQ(pc_->pendingAction.get(), -1) << "the turn state ended";
    EXPECT_TRUE(spawns_.empty());
  }
  FreshD(1, false);
  Manager()->playerRecords->at(1)->lives = 3;
  pc_->pendingAction = 1;
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  EXPECT_TRUE(pc_->dying);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  const engine::Vec3 at = eng().scene().WorldPosition(player_->transform);
  EXPECT_EQ(at.x, 3.0f);
  EXPECT_EQ(at.z, 7.0f);
  EXPECT_EQ(Manager()->playerRecords->at(1)->lives.get(), 2u);
}

// The spawner is found again at every round start; a round without the entry keeps the last one.
TEST_F(StrategyDTest, RoundStartFindsTheSpawnerAndKeepsItWithoutTheEntry) {
  StartD(0, true);
  const gref<PlayerCharacterStrategyD> d(S().address);
  EXPECT_EQ(d->dropTarget.get().address, spawner_);
  EXPECT_EQ(d->effect.get().address, effect_.address);
  managed::ListClear(Manager()->namedEntries->Entries);
  Op(kSlotStrategyHandleRoundStart);
  EXPECT_EQ(d->dropTarget.get().address, spawner_);
}

}  // namespace
}  // namespace game_test
