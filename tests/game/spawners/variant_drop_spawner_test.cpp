// VariantDropSpawner on the engine: its start (with the challenge flag's switch-off of its
// object), the six round events, the countdown that stands while a copy lives, the placements by
// the manager's spawn placement with free and occupied carriers, and what a new copy gets: the
// target, its variant, the tint of its own materials and the bonus name.
#include "strategies/player_character_strategy.h"
#include "spawner_fixture.h"
#include "trackers/tracker_a.h"
#include "spawners/variant_drop_spawner.h"

namespace game_test {
namespace {

class VariantDropSpawnerTest : public SpawnerFixture {
 protected:
  void SetUp() override {
    SpawnerFixture::SetUp();
    if (HasFatalFailure()) return;
    template_ = Template(4, "gem");
    AddBehaviour(template_, "Spinner");
    AddBehaviour(template_, "TrackerA");
    look_ = AddRenderer(template_)->materials.front();
    spawner_ = Make<VariantDropSpawner>("VariantDropSpawner");
  }
  void Start() { script().Call(fn::VariantDropSpawner_Start, spawner_); }
  void Update(float dt = 0.25f) {
    Step(dt);
    script().Call(fn::VariantDropSpawner_Update, spawner_);
  }
  // The copies made so far carry the bonus name.
  std::vector<engine::GameObject*> Made() { return ByName(SlotText(kStrategyBonusName)); }
  std::vector<engine::GameObject*> ByName(const std::string& name) {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == name) out.push_back(go);
    });
    return out;
  }
  void ClearMade() {
    for (engine::GameObject* go : Made()) eng().scene().Destroy(go->wrapper);
    for (engine::GameObject* go : Copies("gem")) eng().scene().Destroy(go->wrapper);
    Step();
  }

  engine::Renderer* RendererOn(engine::GameObject* go) {
    return eng().scene().FindAs<engine::Renderer>(
        eng().scene().GetComponent(go, Slot(kClassRenderer))->wrapper);
  }

  engine::GameObject* template_ = nullptr;
  engine::Material* look_ = nullptr;
  gref<VariantDropSpawner> spawner_;
};

TEST_F(VariantDropSpawnerTest, StartAndTheChallengeFlag) {
  const int32_t before = Listeners();
  Start();
  EXPECT_EQ(spawner_->dropPrefab.raw.get(), template_->wrapper);
  EXPECT_EQ(spawner_->countdown.get(), SlotFloatValue(kVdsStartCountdown));
  EXPECT_FALSE(Enabled(spawner_.address));
  EXPECT_EQ(Listeners(), before + 1);
  EXPECT_EQ(managed::ListCount(spawner_->carriers.get()), 0);  // listed only at the play start
  // With flag 0x80 the object goes inactive unless the mode is 5; the rest runs in every case.
  struct Case {
    bool flag;
    int32_t mode;
    bool active_after;
  };
  for (const Case c : {Case{true, 1, false}, Case{true, 5, true}, Case{false, 1, true}}) {
    SCOPED_TRACE(::testing::Message() << c.flag << " mode " << c.mode);
    Manager()->flags = c.flag ? 0x7080 : 0x7000;
    Manager()->mode = c.mode;
    engine::GameObject* holder = MakeObject("variant holder");
    const gref<VariantDropSpawner> s(AddBehaviour(holder, "VariantDropSpawner"));
    script().Call(fn::VariantDropSpawner_Start, s);
    EXPECT_EQ(holder->active_self, c.active_after);
    EXPECT_EQ(s->dropPrefab.raw.get(), template_->wrapper);
    EXPECT_FALSE(Enabled(s.address));
  }
}

// The play start lists the carriers and switches on, the next round only switches on; the other
// events switch off. The countdown and the copy stay at every event.
TEST_F(VariantDropSpawnerTest, RoundEventTable) {
  Start();
  struct Case {
    const char* event;
    bool on_after, refreshed;
  };
  const Case cases[] = {
      {"RoundReset", false, false}, {"PlayStart", true, true}, {"RoundComplete", false, false},
      {"NextRound", true, false},   {"GameOver", false, false}, {"Restart", false, false},
  };
  engine::GameObject* copy = MakeObject("earlier");
  for (const Case& c : cases) {
    for (bool on_before : {false, true}) {
      SCOPED_TRACE(std::string(c.event) + (on_before ? " from on" : " from off"));
      SetEnabled(spawner_.address, on_before);
      spawner_->countdown = 1.5f;
      spawner_->currentDrop = gref<Object>(copy->wrapper);
      engine::GameObject* fresh = Carrier(0.0f);
      Event(spawner_.address, c.event);
      EXPECT_EQ(Enabled(spawner_.address), c.on_after);
      EXPECT_EQ(spawner_->countdown.get(), 1.5f);
      EXPECT_EQ(spawner_->currentDrop.raw.get(), copy->wrapper);
      const ListRef listed = spawner_->carriers.get();
      EXPECT_EQ(managed::ListCount(listed) == 1 && managed::ListGet(listed, 0) == fresh->wrapper,
                c.refreshed);
      eng().scene().Destroy(fresh->wrapper);
      Step();
      script().Call(fn::VariantDropSpawner_RefreshCarriers, spawner_);
    }
  }
}

// The countdown stands while a copy lives and restarts from spawnInterval after every firing,
// with or without a copy.
TEST_F(VariantDropSpawnerTest, CountdownAndInterval) {
  Start();
  SetPlacement(1);
  spawner_->spawnInterval = 2.0f;
  spawner_->countdown = 1.0f;
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 0.5f);
  Update();
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_EQ(spawner_->countdown.get(), 2.0f);
  spawner_->countdown = 0.25f;
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 0.25f);
  EXPECT_EQ(Made().size(), 1u);
  ClearMade();
  Update();
  EXPECT_EQ(spawner_->countdown.get(), 2.0f);  // gone: ran out, fired, restarted
  EXPECT_EQ(Made().size(), 1u);
  // A dead template: nothing, and the countdown restarts.
  ClearMade();
  spawner_->dropPrefab = gref<Object>();
  spawner_->countdown = 0.25f;
  Update();
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(spawner_->countdown.get(), 2.0f);
}

// Placement 2 prefers the first free carrier and falls back to a random spot; 1 never uses a
// carrier; other values draw from [0, 10), even for a carrier.
TEST_F(VariantDropSpawnerTest, PlacementsWithFreeAndOccupiedCarriers) {
  enum Where { kCarrier, kSpot };
  struct Case {
    int32_t placement;
    bool carrier_free;
    int32_t draw;
    Where where;
  };
  const Case cases[] = {
      {2, true, -1, kCarrier}, {2, false, -1, kSpot}, {1, true, -1, kSpot}, {1, false, -1, kSpot},
      {0, true, 6, kCarrier},  {0, true, 3, kSpot},   {0, false, 0, kSpot}, {3, true, 9, kSpot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.placement << (c.carrier_free ? " free " : " occupied ")
                                      << c.draw);
    ClearMade();
    engine::GameObject* occupied = Carrier(-2.0f);
    eng().scene().SetParent(MakeObject("rider")->transform, occupied->transform);
    engine::GameObject* free = c.carrier_free ? Carrier(-1.0f) : nullptr;
    script().Call(fn::VariantDropSpawner_RefreshCarriers, spawner_);
    Start();
    SetPlacement(c.placement);
    std::vector<int32_t> draws;
    if (c.draw >= 0) draws.push_back(c.draw);
    draws.insert(draws.end(), {2, 5, 1});  // x, z and the variant of a random spot
    Draws(draws);
    spawner_->countdown = 0.5f;
    Update();
    Step();
    const auto made = Made();
    ASSERT_EQ(made.size(), 1u);
    if (c.where == kCarrier) {
      EXPECT_EQ(made[0]->transform->parent, free->transform);
      EXPECT_EQ(made[0]->transform->local_position.y, 0.5f);
    } else {
      EXPECT_EQ(made[0]->transform->parent, nullptr);
      const engine::Vec3 p = WorldPosition(made[0]);
      EXPECT_EQ(p.x, 2.0f);
      EXPECT_EQ(p.y, SlotFloatValue(kVdsSpotHeight));
      EXPECT_EQ(p.z, SlotFloatValue(kVdsSpotDepthBase) + 5.0f);
      EXPECT_EQ(ranges_[ranges_.size() - 2], std::make_pair(1, 7));
    }
    EXPECT_EQ(eng().scene().GetComponent(made[0], managed::FindClass("Spinner")), nullptr);
    EXPECT_EQ(Targets()->VariantAiTarget.raw.get(), made[0]->wrapper);
    for (engine::GameObject* go : {occupied, free}) {
      if (go) eng().scene().Destroy(go->wrapper);
    }
  }
}

// Each variant sets the copy's TrackerA Index and multiplies every material's colour by red,
// green or blue; without the TrackerA nothing is tinted, without a renderer only the variant is
// set; the name is given in every case.
TEST_F(VariantDropSpawnerTest, VariantsTintAndName) {
  Start();
  SetPlacement(1);
  const engine::Color looks[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int32_t v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    ClearMade();
    look_->colors["_Color"] = {0.5f, 0.5f, 0.5f, 1.0f};
    Draws({0, 1, v});
    spawner_->countdown = 0.5f;
    Update();
    const auto made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(ranges_.back(), std::make_pair(0, 3));
    const gref<TrackerA> variant(
        eng().scene().GetComponent(made[0], managed::FindClass("TrackerA"))->wrapper);
    EXPECT_EQ(variant->Index.get(), v);
    const engine::Color c = RendererOn(made[0])->materials.front()->colors["_Color"];
    EXPECT_EQ(c.r, 0.5f * looks[v].r);
    EXPECT_EQ(c.g, 0.5f * looks[v].g);
    EXPECT_EQ(c.b, 0.5f * looks[v].b);
  }
  // Without the variant component: published and named, no variant drawn.
  engine::GameObject* bare = Template(4, "bare");
  AddRenderer(bare);
  Start();
  ClearMade();
  Draws({0, 1});
  spawner_->countdown = 0.5f;
  Update();
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_EQ(ranges_.size(), 2u);
  EXPECT_EQ(Targets()->VariantAiTarget.raw.get(), Made()[0]->wrapper);
  // With the variant but no renderer: the variant is set.
  engine::GameObject* unlit = Template(4, "unlit");
  AddBehaviour(unlit, "TrackerA");
  Start();
  ClearMade();
  Draws({0, 1, 2});
  spawner_->countdown = 0.5f;
  Update();
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_EQ(gref<TrackerA>(eng().scene().GetComponent(Made()[0], managed::FindClass("TrackerA"))
                               ->wrapper)
                ->Index.get(),
            2);
}


// Each copy tints its own materials: after variant 0 (red) is collected, variant 1 (green) tints
// the next copy from the template's colour, and the template keeps its colour.
TEST_F(VariantDropSpawnerTest, EachCopyTintsItsOwnMaterials) {
  Start();
  SetPlacement(1);
  look_->colors["_Color"] = {0.5f, 0.5f, 0.5f, 1.0f};
  const engine::Color expected[] = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}};
  for (int32_t v = 0; v < 2; ++v) {
    SCOPED_TRACE(v);
    ClearMade();
    Draws({0, 1, v});
    spawner_->countdown = 0.5f;
    Update();
    const auto made = Made();
    ASSERT_EQ(made.size(), 1u);
    const engine::Material* own = RendererOn(made[0])->materials.front();
    EXPECT_NE(own, look_);
    const engine::Color c = own->colors.at("_Color");
    EXPECT_EQ(c.r, expected[v].r);
    EXPECT_EQ(c.g, expected[v].g);
    EXPECT_EQ(c.b, expected[v].b);
    const engine::Color t = look_->colors.at("_Color");
    EXPECT_EQ(t.r, 0.5f);
    EXPECT_EQ(t.g, 0.5f);
    EXPECT_EQ(t.b, 0.5f);
  }
}

}  // namespace
}  // namespace game_test
