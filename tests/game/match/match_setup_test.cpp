// MatchSetup on a small level made here: the spawn group (five points) as the first child of the
// level root, the set-up beside it, and a player template carrying an input controller and a
// character. Prepare orders spawn points 1 to 4 by x; SpawnPlayers' slot, spawn point and input
// source for every player count, modes 4 and 5 (with and without flag 0x80) and the clamp of the
// computer players; the tracker path, the per-player objects, the dressing by the palette in
// levels 5 and 6 and the scheduled start-up.
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "character/carry_indicator.h"
#include "utility/delayed_call.h"
#include "engine_stubs.h"
#include "input/input_source.h"
#include "manager/level_assets.h"
#include "level_behaviour_fixture.h"
#include "match/match_setup.h"
#include "looks/mesh_swapper.h"
#include "carriers/rotation_follower.h"
#include "patch_support.h"
#include "player/engine/effects.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "utility/timed_component.h"
#include "trackers/tracker_helper.h"
#include "support/process.h"

namespace game_test {
namespace {

constexpr int32_t kFlagChallenge = 0x80;

class MatchSetupTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    level_ = MakeObject("Level");
    engine::GameObject* group = MakeObject("SpawnGroup");
    eng().scene().SetParent(group->transform, level_->transform, false);
    for (int k = 0; k < kMatchSpawnPoints; ++k) {
      engine::GameObject* p = MakeObject("Spawn" + std::to_string(k));
      eng().scene().SetParent(p->transform, group->transform, false);
      p->transform->local_position = {10.0f * static_cast<float>(k), 0, -6};
      spawn_.push_back(p);
    }
    setup_ = Make<MatchSetup>("MatchSetup", false, "Setup");
    eng().scene().SetParent(holder_->transform, level_->transform, false);
    template_ = MakeObject("PlayerTemplate");
    AddBehaviour(template_, "PlayerInputController");
    AddBehaviour(template_, "PlayerCharacter");
    setup_->PlayerTemplate = gref<Object>(template_->wrapper);
    // Level 2: a player without a renderer is not dressed.
    Manager()->flags = (Manager()->flags.get() & ~0xF000) | 0x2000;
  }
  void Prepare() {
    prepared_ = true;
    script().Call(fn::MatchSetup_Prepare, setup_);
  }
  // Prepares first when no test step did.
  void Spawn() {
    if (!prepared_) Prepare();
    script().Call(fn::MatchSetup_SpawnPlayers, setup_);
  }
  void Counts(int32_t players, int32_t computers) {
    Manager()->playerCount = players;
    Manager()->computerPlayerCount = computers;
  }
  // The spawned players by slot.
  std::vector<engine::GameObject*> Players() {
    std::vector<engine::GameObject*> out;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == "PlayerTemplate(Clone)") out.push_back(go);
    });
    std::vector<engine::GameObject*> by_slot(out.size(), nullptr);
    for (engine::GameObject* go : out) {
      const auto slot = static_cast<size_t>(Character(go)->playerIndex.get());
      if (slot < by_slot.size()) by_slot[slot] = go;
    }
    return by_slot;
  }
  gref<PlayerCharacter> Character(engine::GameObject* go) {
    return gref<PlayerCharacter>(eng().scene().GetComponent(go, Slot(kClassPlayerCharacter))->wrapper);
  }
  gref<PlayerInputController> Controller(engine::GameObject* go) {
    return gref<PlayerInputController>(
        eng().scene().GetComponent(go, Slot(kClassPlayerInputController))->wrapper);
  }
  bool IsComputer(int32_t pad) {
    return Registry()->sources.get()->at(static_cast<uint32_t>(pad))->isComputer;
  }
  int SpawnIndexOf(engine::GameObject* player) {
    const uint32_t point = Character(player)->respawnPoint.get().address;
    for (size_t k = 0; k < spawn_.size(); ++k) {
      if (spawn_[k]->transform->wrapper == point) return static_cast<int>(k);
    }
    return -1;
  }

  engine::GameObject* level_ = nullptr;
  std::vector<engine::GameObject*> spawn_;
  engine::GameObject* template_ = nullptr;
  gref<MatchSetup> setup_;
  bool prepared_ = false;
};

TEST_F(MatchSetupTest, PrepareOrdersSpawnPointsOneToFourByXKeepingTheirObjects) {
  const float xs[] = {7, 3, 1, 4, 2};
  for (int k = 0; k < kMatchSpawnPoints; ++k) spawn_[k]->transform->local_position.x = xs[k];
  spawn_[1]->transform->local_rotation = engine::Quat::Euler(0, 30, 0);
  Prepare();
  const auto points = setup_->SpawnPoints.get();
  for (int k = 0; k < kMatchSpawnPoints; ++k) {
    EXPECT_EQ(points->at(static_cast<uint32_t>(k)).address, spawn_[k]->transform->wrapper) << k;
  }
  const float sorted[] = {7, 1, 2, 3, 4};  // point 0 takes no part
  for (int k = 0; k < kMatchSpawnPoints; ++k) {
    EXPECT_EQ(spawn_[k]->transform->local_position.x, sorted[k]) << k;
  }
  EXPECT_NEAR(spawn_[1]->transform->local_rotation.EulerAngles().y, 30.0f, 1e-3f);  // unmoved
  EXPECT_FALSE(template_->active_self);
  const auto trackers = setup_->TrackerPoints.get();
  ASSERT_EQ(trackers->length(), static_cast<uint32_t>(kMatchSlots));
  for (uint32_t k = 0; k < trackers->length(); ++k) EXPECT_TRUE(trackers->at(k)) << k;
  // The prepared set-up is the class's current one.
  const gref<MatchSetupStatics> statics(managed::StaticFields(Slot(kClassMatchSetup)));
  EXPECT_EQ(statics->Current.get().address, setup_.address);
}

TEST_F(MatchSetupTest, ASixthSpawnGroupChildRaises) {
  engine::GameObject* extra = MakeObject("Spawn5");
  eng().scene().SetParent(extra->transform, spawn_[0]->transform->parent, false);
  EXPECT_EQ(RaisedKind([&] { Prepare(); }), managed::ExceptionKind::kIndexOutOfRange);
}

struct SlotCase {
  int32_t players, computers, mode;
  bool challenge;
  std::vector<int> spawn_points;  // by slot
  std::vector<int> reads;         // the input controller's slot, by slot
  std::vector<bool> computer;     // by slot
  int32_t manager_players, manager_computers;
};

TEST_F(MatchSetupTest, SlotsSpawnPointsAndSourcesByCountAndMode) {
  const std::vector<SlotCase> cases = {
      {1, 0, 1, false, {0}, {0}, {false}, 1, 0},
      {1, 1, 1, false, {0}, {0}, {false}, 1, 1},  // ai clamped to 0
      {2, 1, 1, false, {1, 2}, {0, 1}, {false, true}, 2, 1},
      {3, 0, 1, false, {1, 2, 3}, {0, 1, 2}, {false, false, false}, 3, 0},
      {4, 2, 1, false, {1, 2, 3, 4}, {0, 1, 2, 3}, {false, false, true, true}, 4, 2},
      {4, 4, 1, false, {1, 2, 3, 4}, {0, 1, 2, 3}, {false, true, true, true}, 4, 4},
      {1, 0, 4, false, {1, 2}, {0, 0}, {false, false}, 1, 0},  // mode 4: two, both on slot 0's pad
      {3, 0, 4, false, {1, 2}, {0, 0}, {false, false}, 3, 0},
      {2, 0, 5, false, {1, 2}, {0, 1}, {false, false}, 2, 0},
      {1, 0, 5, true, {1, 2, 3, 4}, {0, 1, 2, 3}, {false, true, true, true}, 4, 3},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "players " << c.players << " ai " << c.computers
                                    << " mode " << c.mode << " challenge " << c.challenge);
    Manager()->humanPlayerCount = c.players - c.computers;
    Counts(c.players, c.computers);
    Manager()->mode = c.mode;
    Manager()->flags = (Manager()->flags.get() & ~(kFlagChallenge | 1)) | 1 |
                       (c.challenge ? kFlagChallenge : 0);
    Spawn();
    const auto players = Players();
    ASSERT_EQ(players.size(), c.spawn_points.size());
    for (size_t i = 0; i < players.size(); ++i) {
      ASSERT_TRUE(players[i]) << i;
      const int point = c.spawn_points[i];
      EXPECT_EQ(SpawnIndexOf(players[i]), point) << i;
      EXPECT_EQ(players[i]->transform->local_position.x, 10.0f * static_cast<float>(point)) << i;
      EXPECT_EQ(Character(players[i])->spawnIndex.get(), static_cast<int32_t>(i));
      EXPECT_EQ(Character(players[i])->resetPoint.get().address, spawn_[0]->transform->wrapper);
      EXPECT_EQ(Controller(players[i])->playerIndex.get(), c.reads[i]) << i;
      EXPECT_EQ(IsComputer(static_cast<int32_t>(i)), c.computer[i]) << i;
    }
    EXPECT_EQ(Manager()->playerCount.get(), c.manager_players);
    EXPECT_EQ(Manager()->computerPlayerCount.get(), c.manager_computers);
    EXPECT_EQ(Manager()->flags.get() & 1, c.mode == 4 ? 0 : 1);
    // The next case starts from no players and pad sources only.
    for (engine::GameObject* p : players) eng().scene().Destroy(p->wrapper);
    for (int32_t pad = 0; pad < 4; ++pad) {
      script().Call(fn::InputSourceRegistry_ResetSource, Registry(), pad);
    }
    Step();
  }
}

// The template stays inactive, so its copies start inactive: every player is switched on once
// it is set up, so the players (and not the template) are the active tagged objects that the
// manager's level start binds to their records.
TEST_F(MatchSetupTest, EverySpawnedPlayerIsSwitchedOnWhileTheTemplateStaysOff) {
  template_->tag = "Player";
  Counts(3, 1);
  Spawn();
  EXPECT_FALSE(eng().scene().ActiveInHierarchy(template_));
  const auto players = Players();
  ASSERT_EQ(players.size(), 3u);
  for (size_t i = 0; i < players.size(); ++i) {
    ASSERT_TRUE(players[i]) << i;
    EXPECT_TRUE(eng().scene().ActiveInHierarchy(players[i])) << i;
    EXPECT_EQ(players[i]->tag, "Player") << i;
  }
}

TEST_F(MatchSetupTest, ComputerSourcesDriveTheirSlotsCharacter) {
  Counts(2, 1);
  Spawn();
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  const gref<AiInputSource> ai(Registry()->sources.get()->at(1).address);
  ASSERT_TRUE(IsComputer(1));
  EXPECT_EQ(ai->character.get().address, Character(players[1]).address);
}

TEST_F(MatchSetupTest, SlotsFollowTheManagersControllerTable) {
  Counts(2, 1);
  Manager()->controllerOfSlot.get()->set(0, 2);
  Manager()->controllerOfSlot.get()->set(1, 3);
  Spawn();
  EXPECT_FALSE(IsComputer(2));
  EXPECT_TRUE(IsComputer(3));
  EXPECT_FALSE(IsComputer(1));
}

TEST_F(MatchSetupTest, TrackerPathAndPerPlayerObjects) {
  Prepare();
  Counts(2, 0);
  Manager()->mode = 1;
  Spawn();
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  for (size_t i = 0; i < players.size(); ++i) {
    const gref<TrackerHelper> helper(
        eng().scene().GetComponent(players[i], Slot(kClassTrackerHelper))->wrapper);
    ASSERT_TRUE(helper);
    const auto path = helper->Waypoints.get();
    ASSERT_EQ(path->length(), 2u);
    EXPECT_EQ(path->at(0).address, players[i]->transform->wrapper);
    EXPECT_EQ(path->at(1).address, setup_->TrackerPoints.get()->at(static_cast<uint32_t>(i)).address);
    EXPECT_EQ(helper->Speed.get(), SlotFloatValue(kMsTrackerSpeed));
    EXPECT_FALSE(helper->Reverse);
    EXPECT_EQ(helper->ScalingMode.get(), 0);
    // The follower rides under the player.
    bool follower = false;
    for (engine::Transform* child : players[i]->transform->children) {
      follower = follower || child->game_object->name == "PlayerShadow(Clone)";
    }
    EXPECT_TRUE(follower) << i;
  }
  int markers = 0;
  eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    if (go->name != "PlayerMarker(Clone)") return;
    ++markers;
    EXPECT_FALSE(go->active_self);
    EXPECT_EQ(go->transform->local_position.x, 0.0f);
  });
  EXPECT_EQ(markers, 2);
}

// The attachment template is the object of the first marker behaviour on the set-up's object or
// its children: hidden before spawning, and in mode 5 every player carries a shown copy at the
// attachment offset; in other modes no player gets one.
TEST_F(MatchSetupTest, InModeFiveEveryPlayerCarriesACopyOfTheAttachment) {
  engine::GameObject* attachment = MakeObject("Attachment");
  eng().scene().SetParent(attachment->transform, holder_->transform, false);
  AddBehaviour(attachment, "MarkerBehaviour");
  for (const int32_t mode : {5, 1}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    Manager()->mode = mode;
    Counts(2, 0);
    Spawn();
    EXPECT_FALSE(attachment->active_self);
    const auto players = Players();
    ASSERT_EQ(players.size(), 2u);
    for (size_t i = 0; i < players.size(); ++i) {
      ASSERT_TRUE(players[i]) << i;
      engine::GameObject* copy = nullptr;
      for (engine::Transform* child : players[i]->transform->children) {
        if (child->game_object->name == "Attachment(Clone)") copy = child->game_object;
      }
      if (mode != 5) {
        EXPECT_EQ(copy, nullptr) << i;
        continue;
      }
      ASSERT_NE(copy, nullptr) << i;
      EXPECT_TRUE(copy->active_self) << i;
      EXPECT_EQ(copy->transform->local_position.x, SlotFloatValue(kMsAttachOffset)) << i;
      EXPECT_EQ(copy->transform->local_position.y, SlotFloatValue(kMsAttachOffset + 1)) << i;
      EXPECT_EQ(copy->transform->local_position.z, SlotFloatValue(kMsAttachOffset + 2)) << i;
    }
    for (engine::GameObject* p : players) eng().scene().Destroy(p->wrapper);
    Step();
  }
}

// Without a marker behaviour under the set-up, mode 5 spawns its players without attachment.
TEST_F(MatchSetupTest, ModeFiveWithoutAnAttachmentTemplateSpawnsPlainPlayers) {
  Manager()->mode = 5;
  Counts(2, 0);
  Spawn();
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  for (engine::GameObject* p : players) {
    ASSERT_TRUE(p);
    for (engine::Transform* child : p->transform->children) {
      EXPECT_EQ(child->game_object->name.find("(Clone)"), std::string::npos)
          << child->game_object->name;
    }
  }
}

// The level start and the start of play wait on timers of the set-up's own object that count
// updates (not time-based), bound to the central manager.
TEST_F(MatchSetupTest, SchedulesTheLevelStartAndTheStartOfPlayOnItsOwnObject) {
  Counts(1, 0);
  Spawn();
  std::vector<std::pair<float, uint32_t>> timers;
  for (engine::Component* c : holder_->components) {
    if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
        b && b->cls == Slot(kClassTimedComponent)) {
      const gref<TimedComponent> t(b->wrapper);
      EXPECT_FALSE(t->TimeBased);
      ASSERT_TRUE(t->OnDone.get());
      EXPECT_EQ(t->OnDone->target.get().address, Manager().address);
      timers.emplace_back(t->TimeLeft.get(), t->OnDone->method.get());
    }
  }
  EXPECT_EQ(timers, (std::vector<std::pair<float, uint32_t>>{
                        {SlotFloatValue(kMsLevelStartDelay), fn::CentralManager_StartLevel.address},
                        {SlotFloatValue(kMsPlayStartDelay), fn::CentralManager_ResetRound.address}}));
}

TEST_F(MatchSetupTest, TheManagerServesThePaletteAfterSpawning) {
  setup_->Palette.get()->set(1, Colour{0.25f, 0.5f, 0.75f, 1.0f});
  Counts(2, 0);
  Spawn();
  const Colour c = script().Call<Colour>(fn::CentralManager_GetPlayerColour, Manager(), 1);
  EXPECT_EQ(c.g.get(), 0.5f);
  EXPECT_EQ(c.b.get(), 0.75f);
}

// Levels 5 and 6 dress every player from its slot's palette colour: the hidden part is switched
// off, the colour-key part's particle colours are multiplied key by key with the colour (all four
// components) and its material is left alone, and a coloured part's first material takes the
// colour with the fixed alpha. Level 2 dresses a player without a renderer of its own not at all.
struct DressCase {
  int32_t level;
  bool by_palette;
};
void PrintTo(const DressCase& c, std::ostream* os) { *os << "level " << c.level; }

class MatchSetupDressTest : public MatchSetupTest, public testing::WithParamInterface<DressCase> {
 protected:
  void SetUp() override {
    MatchSetupTest::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* sparks = Part("Sparks");
    sparks_look_ = eng().render().CreateMaterial("sparks-look");
    eng().render().AddRenderer(sparks, sparks_look_);
    engine::AddParticleAnimator(eng(), sparks)->color_animation = kKeys;
    eng().render().AddRenderer(Part("HiddenPart"), eng().render().CreateMaterial("hidden-look"));
    engine::Renderer* coat =
        eng().render().AddRenderer(Part("Coat"), eng().render().CreateMaterial("coat"));
    coat->materials.push_back(eng().render().CreateMaterial("coat-trim"));
    for (uint32_t s = 0; s < static_cast<uint32_t>(kMatchSlots); ++s) {
      setup_->Palette.get()->set(s, PaletteColour(s));
    }
  }
  engine::GameObject* Part(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, template_->transform, false);
    return go;
  }
  static engine::GameObject* PartOf(engine::GameObject* player, const std::string& name) {
    for (engine::Transform* t : player->transform->children) {
      if (t->game_object->name == name) return t->game_object;
    }
    return nullptr;
  }
  template <typename T>
  T* ComponentOf(engine::GameObject* go, uint32_t class_slot) {
    return dynamic_cast<T*>(eng().scene().GetComponent(go, Slot(class_slot)));
  }
  // Slot s's palette colour: every component differs by slot, the alpha is not 1.
  static Colour PaletteColour(uint32_t s) {
    const float k = static_cast<float>(s);
    return Colour{0.25f + 0.125f * k, 0.75f - 0.125f * k, 0.5f + 0.0625f * k, 0.5f + 0.125f * k};
  }

  const std::vector<engine::Color> kKeys = {
      {1, 1, 1, 1}, {0.5f, 0.25f, 1, 0.5f}, {0.2f, 0.4f, 0.8f, 0}};
  engine::Material* sparks_look_ = nullptr;
};

TEST_P(MatchSetupDressTest, EverySlotWearsItsPaletteColour) {
  const DressCase c = GetParam();
  Manager()->flags = (Manager()->flags.get() & ~0xF000) | (c.level << 12);
  Counts(kMatchSlots, 0);
  Spawn();
  const auto players = Players();
  ASSERT_EQ(players.size(), static_cast<size_t>(kMatchSlots));
  for (uint32_t s = 0; s < players.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    ASSERT_NE(players[s], nullptr);
    const Colour p = PaletteColour(s);
    engine::GameObject* sparks = PartOf(players[s], "Sparks");
    ASSERT_NE(sparks, nullptr);
    const auto* animator = ComponentOf<engine::ParticleAnimator>(sparks, kClassParticleAnimator);
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->color_animation.size(), kKeys.size());
    for (size_t k = 0; k < kKeys.size(); ++k) {
      const engine::Color key = kKeys[k];
      const engine::Color want =
          c.by_palette ? engine::Color{key.r * p.r, key.g * p.g, key.b * p.b, key.a * p.a} : key;
      const engine::Color got = animator->color_animation[k];
      EXPECT_FLOAT_EQ(got.r, want.r) << k;
      EXPECT_FLOAT_EQ(got.g, want.g) << k;
      EXPECT_FLOAT_EQ(got.b, want.b) << k;
      EXPECT_FLOAT_EQ(got.a, want.a) << k;
    }
    // The colour-key part's material is neither copied nor coloured.
    const auto* sparks_renderer = ComponentOf<engine::Renderer>(sparks, kClassRenderer);
    ASSERT_NE(sparks_renderer, nullptr);
    EXPECT_TRUE(sparks_renderer->enabled);
    EXPECT_EQ(sparks_renderer->materials.front(), sparks_look_);
    const engine::Color white{1, 1, 1, 1};
    EXPECT_EQ(sparks_look_->colors.at("_Color"), white);

    const auto* hidden =
        ComponentOf<engine::Renderer>(PartOf(players[s], "HiddenPart"), kClassRenderer);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->enabled, !c.by_palette);
    EXPECT_EQ(hidden->materials.front()->colors.at("_Color"), white);

    const auto* coat = ComponentOf<engine::Renderer>(PartOf(players[s], "Coat"), kClassRenderer);
    ASSERT_NE(coat, nullptr);
    const engine::Color coat_colour = coat->materials.front()->colors.at("_Color");
    const engine::Color coloured{p.r, p.g, p.b, 1};
    EXPECT_EQ(coat_colour, c.by_palette ? coloured : white);
  }
}

// A coloured part's further materials take the colour times the tint (the first keeps the plain
// colour). One player: the engine's material list of a copy still holds the template's shared
// materials, so with several players the last one's tint would be on all of them.
TEST_P(MatchSetupDressTest, FurtherMaterialsAreTinted) {
  const DressCase c = GetParam();
  Manager()->flags = (Manager()->flags.get() & ~0xF000) | (c.level << 12);
  Counts(1, 0);
  Spawn();
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  const auto* coat = ComponentOf<engine::Renderer>(PartOf(players[0], "Coat"), kClassRenderer);
  ASSERT_NE(coat, nullptr);
  ASSERT_EQ(coat->materials.size(), 2u);
  const Colour p = PaletteColour(0);
  const float tint[4] = {SlotFloatValue(kMsTint), SlotFloatValue(kMsTint + 1),
                         SlotFloatValue(kMsTint + 2), SlotFloatValue(kMsTint + 3)};
  const engine::Color white{1, 1, 1, 1};
  const engine::Color coloured{p.r, p.g, p.b, 1};
  const engine::Color tinted{p.r * tint[0], p.g * tint[1], p.b * tint[2], 1 * tint[3]};
  EXPECT_EQ(coat->materials[1]->colors.at("_Color"), c.by_palette ? tinted : white);
  EXPECT_EQ(coat->materials[0]->colors.at("_Color"), c.by_palette ? coloured : white);
}

INSTANTIATE_TEST_SUITE_P(Levels, MatchSetupDressTest,
                         testing::Values(DressCase{5, true}, DressCase{6, true},
                                         DressCase{2, false}),
                         [](const testing::TestParamInfo<DressCase>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

// The player's look in the other levels. Levels 2 and 4: the player's own renderer and its body
// part wear the slot's material from the level assets, the hidden part is switched off and other
// parts keep their look. Any other level: the slot's model from the level assets replaces the
// controller's model (under the same parent, at its origin, the old one destroyed) and the hidden
// part is switched off; without a controller, or before the level's assets are loaded (level 7,
// the program's stand-in match level, at its first frame), the template's model stays, nothing
// is hidden and the player is switched on.
struct LookCase {
  int32_t level;
  bool own_renderer, controller;
  bool assets = true;
};
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << "level " << c.level << (c.own_renderer ? " renderer" : "")
      << (c.controller ? " controller" : "") << (c.assets ? "" : " no assets");
}

class MatchSetupLookTest : public MatchSetupTest, public testing::WithParamInterface<LookCase> {
 protected:
  void SetUp() override {
    MatchSetupTest::SetUp();
    if (HasFatalFailure()) return;
    const LookCase c = GetParam();
    if (!c.controller) {
      eng().scene().Destroy(eng().scene().GetComponent(template_, Slot(kClassPlayerInputController))->wrapper);
      Step();
    }
    if (c.own_renderer) own_look_ = Look(template_, "own-look");
    for (const char* part : {"HiddenPart", "Body", "Other"}) {
      engine::GameObject* go = MakeObject(part);
      eng().scene().SetParent(go->transform, template_->transform, false);
      Look(go, std::string(part) + "-look");
    }
    // The template's model with its mesh swapper, under the player.
    engine::GameObject* model = MakeObject("TemplateModel");
    eng().scene().SetParent(model->transform, template_->transform, false);
    model->transform->local_position = {0, 1, 0};
    const uint32_t swapper = AddBehaviour(model, "MeshSwapper");
    if (c.controller) {
      const gref<PlayerInputController> pic(
          eng().scene().GetComponent(template_, Slot(kClassPlayerInputController))->wrapper);
      pic->meshSwapper = gref<MeshSwapper>(swapper);
      pic->model = gref<Object>(model->wrapper);
    }
    // The level assets: a material and a model (with its swapper) per slot, in arrays of the
    // engine's objects as the game data's level assets hold them.
    engine::GameObject* holder = MakeObject("Assets");
    const uint32_t assets = AddBehaviour(holder, "LevelAssets");
    std::vector<uint32_t> materials, models;
    for (int32_t slot = 0; slot < kMatchSlots; ++slot) {
      slot_looks_.push_back(eng().render().CreateMaterial("slot-look" + std::to_string(slot)));
      materials.push_back(slot_looks_.back()->wrapper);
      engine::GameObject* m = MakeObject("SlotModel" + std::to_string(slot), false);
      m->transform->local_position = {5, 5, 5};
      AddBehaviour(m, "MeshSwapper");
      models.push_back(m->wrapper);
    }
    gref<LevelAssets>(assets)->entriesC =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Object", materials));
    gref<LevelAssets>(assets)->entriesA =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Object", models));
    if (c.assets) Manager()->loadedComponent = gref<Object>(assets);
    Manager()->flags = (Manager()->flags.get() & ~0xF000) | (c.level << 12);
  }
  engine::Material* Look(engine::GameObject* go, const std::string& name) {
    engine::Material* m = eng().render().CreateMaterial(name);
    eng().render().AddRenderer(go, m);
    return m;
  }
  engine::Renderer* RendererOf(engine::GameObject* go) {
    return dynamic_cast<engine::Renderer*>(eng().scene().GetComponent(go, Slot(kClassRenderer)));
  }
  static engine::GameObject* PartOf(engine::GameObject* player, const std::string& name) {
    for (engine::Transform* t : player->transform->children) {
      if (t->game_object->name == name && !t->game_object->destroy_pending) return t->game_object;
    }
    return nullptr;
  }

  engine::Material* own_look_ = nullptr;
  std::vector<engine::Material*> slot_looks_;
};

TEST_P(MatchSetupLookTest, EverySlotIsDressedForTheLevel) {
  const LookCase c = GetParam();
  Counts(2, 0);
  Spawn();
  Step();  // destructions take effect
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  const bool by_material = c.level == 2 || c.level == 4;
  for (uint32_t s = 0; s < players.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    engine::GameObject* p = players[s];
    ASSERT_NE(p, nullptr);
    engine::Material* slot_look = slot_looks_[s];
    EXPECT_TRUE(p->active_self);
    const bool dressed = by_material ? c.own_renderer : c.controller && c.assets;
    if (c.own_renderer) {
      EXPECT_EQ(RendererOf(p)->materials.front(), by_material ? slot_look : own_look_);
    }
    ASSERT_NE(PartOf(p, "Body"), nullptr);
    EXPECT_EQ(RendererOf(PartOf(p, "Body"))->materials.front() == slot_look,
              by_material && dressed);
    EXPECT_EQ(RendererOf(PartOf(p, "Other"))->materials.front()->name, "Other-look");
    EXPECT_EQ(RendererOf(PartOf(p, "HiddenPart"))->enabled, !dressed);
    if (by_material) {
      EXPECT_NE(PartOf(p, "TemplateModel"), nullptr);
      continue;
    }
    const std::string model_name = "SlotModel" + std::to_string(s) + "(Clone)";
    if (!dressed) {
      EXPECT_NE(PartOf(p, "TemplateModel"), nullptr) << "the template's model stays";
      EXPECT_EQ(PartOf(p, model_name), nullptr);
      continue;
    }
    EXPECT_EQ(PartOf(p, "TemplateModel"), nullptr) << "the old model is destroyed";
    engine::GameObject* model = PartOf(p, model_name);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform->local_position.x, 0.0f);
    EXPECT_EQ(model->transform->local_position.y, 0.0f);
    const gref<PlayerInputController> pic(Controller(p));
    EXPECT_EQ(pic->model.get().address, model->wrapper);
    EXPECT_EQ(pic->meshSwapper.get().address,
              eng().scene().GetComponent(model, Slot(kClassMeshSwapper))->wrapper);
  }
}

// The player's carried-object follower turns the model with its carrier. Where the dressing
// replaces the model, the follower turns the replacement: a carrier's turn of the destroyed one
// raised on every carried frame. Where the template's model stays, so does the follower's.
TEST_P(MatchSetupLookTest, TheCarriedFollowerTurnsTheModelThePlayerWears) {
  const LookCase c = GetParam();
  engine::GameObject* template_model = PartOf(template_, "TemplateModel");
  ASSERT_NE(template_model, nullptr);
  const gref<RotationFollower> follower(AddBehaviour(template_, "RotationFollower"));
  follower->MovedObject = gref<Object>(template_->wrapper);
  follower->TurnedObject = gref<Object>(template_model->wrapper);
  Counts(2, 0);
  Spawn();
  Step();  // destructions take effect
  const bool replaced = c.level != 2 && c.level != 4 && c.controller && c.assets;
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  for (uint32_t s = 0; s < players.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    const std::string name =
        replaced ? "SlotModel" + std::to_string(s) + "(Clone)" : "TemplateModel";
    engine::GameObject* model = PartOf(players[s], name);
    ASSERT_NE(model, nullptr);
    const gref<RotationFollower> own(
        eng().scene().GetComponent(players[s], Slot(kClassRotationFollower))->wrapper);
    EXPECT_EQ(own->TurnedObject.raw, model->wrapper);
    // A carrier's turn by a quarter circle turns the model the player wears, and raises nothing.
    EXPECT_NO_THROW(script().Call(fn::RotationFollower_CarryTurn, own,
                                  Quaternion{0, 0.70710678f, 0, 0.70710678f}, 1.0f));
    EXPECT_GT(model->transform->local_rotation.y, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MatchSetupLookTest,
                         testing::Values(LookCase{2, true, true}, LookCase{4, true, true},
                                         LookCase{1, false, true}, LookCase{1, false, false},
                                         LookCase{7, false, true, false}),
                         [](const testing::TestParamInfo<LookCase>& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.own_renderer ? "WithRenderer" : "") +
                                  (info.param.controller ? "WithController" : "WithoutController") +
                                  (info.param.assets ? "" : "BeforeTheAssets");
                         });

TEST_F(MatchSetupTest, AColourKeyPartWithoutAParticleAnimatorRaises) {
  engine::GameObject* sparks = MakeObject("Sparks");
  eng().scene().SetParent(sparks->transform, template_->transform, false);
  eng().render().AddRenderer(sparks, eng().render().CreateMaterial("sparks-look"));
  Manager()->flags = (Manager()->flags.get() & ~0xF000) | 0x5000;
  Counts(1, 0);
  EXPECT_EQ(RaisedKind([&] { Spawn(); }), managed::ExceptionKind::kNullReference);
}

// The palette trace over SpawnPlayers, run in child processes by the tests below with the
// switches set: the count line with the original first colour, then the white test colour when
// it is asked for and the first colour lies within 0..1; the player of slot 0 wears what the
// palette then holds.
TEST_F(MatchSetupTest, DISABLED_PaletteTraceRun) {
  const std::string expect = std::getenv("MATCH_SETUP_EXPECT");
  setup_->Palette.get()->set(0, Colour{0.25f, 0.5f, 0.75f, 1.0f});
  if (expect == "out-of-range") setup_->Palette.get()->set(0, Colour{0.25f, 1.5f, 0.75f, 1.0f});
  Counts(1, 0);
  Spawn();
  const auto lines = script().logs().matching("ZAND_PALETTE");
  const Colour c = script().Call<Colour>(fn::CentralManager_GetPlayerColour, Manager(), 0);
  if (expect == "white") {
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ZAND_PALETTE count=4 first=0.25,0.5,0.75,1"), std::string::npos);
    EXPECT_NE(lines[1].find("ZAND_PALETTE temporary white-player diagnostic enabled"),
              std::string::npos);
    EXPECT_EQ(c.r.get(), 1.0f);
    EXPECT_EQ(c.g.get(), 1.0f);
    EXPECT_EQ(c.b.get(), 1.0f);
    EXPECT_EQ(c.a.get(), 1.0f);
  } else if (expect == "out-of-range") {
    ASSERT_EQ(lines.size(), 1u);  // the count line only
    EXPECT_EQ(c.g.get(), 1.5f);
  } else {
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(c.r.get(), 0.25f);
  }
}

// The palette trace's edge cases, run in a child process with the visibility switch on (the test
// colour is read at every call, so each case sets its own): palettes of 0 and 17 colours and a
// missing palette are neither traced nor changed, 1 and 16 are; only the exact word "white" and a
// first colour within 0..1 make the first player white.
TEST_F(MatchSetupTest, DISABLED_PaletteTraceCases) {
  ASSERT_NE(std::getenv("ZANDREL_VISIBILITY_TRACE"), nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t colours;  // -1: no palette at all
    const char* test_colour;
    Colour first;
    bool traced, white;
  };
  const Colour plain{0.25f, 0.5f, 0.75f, 1.0f};
  const Colour second{0.125f, 0.25f, 0.375f, 0.5f};  // never touched
  const Case cases[] = {
      {0, "white", plain, false, false},
      {-1, "white", plain, false, false},
      {17, "white", plain, false, false},
      {1, "white", plain, true, true},
      {16, "white", plain, true, true},
      {4, "White", plain, true, false},
      {4, "white ", plain, true, false},
      {4, "white", Colour{0.0f, 1.0f, 0.0f, 1.0f}, true, true},
      {4, "white", Colour{0.25f, -0.25f, 0.75f, 1.0f}, true, false},
      {4, "white", Colour{0.25f, 0.5f, nan, 1.0f}, true, false},
  };
  Counts(1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, test colour '" << c.test_colour
                                    << "'");
    setenv("ZANDREL_TEST_ZAND_COLOR", c.test_colour, 1);
    if (c.colours < 0) {
      setup_->Palette = gref<ArrayOf<Colour>>(0u);
    } else {
      setup_->Palette = managed::NewArray<Colour>(Slot(kClassColour), c.colours);
      if (c.colours > 0) setup_->Palette.get()->set(0, c.first);
      if (c.colours > 1) setup_->Palette.get()->set(1, second);
    }
    const size_t before = script().logs().matching("ZAND_PALETTE").size();
    Spawn();
    const auto lines = script().logs().matching("ZAND_PALETTE");
    ASSERT_EQ(lines.size() - before, (c.traced ? 1u : 0u) + (c.white ? 1u : 0u));
    if (c.traced) {
      EXPECT_NE(lines[before].find(fmt::format("ZAND_PALETTE count={} first=", c.colours)),
                std::string::npos)
          << lines[before];
    }
    if (c.colours <= 0) continue;
    if (c.colours > 1) {
      const Colour other = setup_->Palette.get()->at(1);
      EXPECT_EQ(other.r.get(), second.r.get());
      EXPECT_EQ(other.a.get(), second.a.get());
    }
    const Colour got = setup_->Palette.get()->at(0);
    const Colour want = c.white ? Colour{1.0f, 1.0f, 1.0f, 1.0f} : c.first;
    for (int k = 0; k < 4; ++k) {
      const float g = (&got.r)[k], w = (&want.r)[k];
      if (std::isnan(w)) {
        EXPECT_TRUE(std::isnan(g)) << k;
      } else {
        EXPECT_EQ(g, w) << k;
      }
    }
  }
}

struct PaletteTraceCase {
  const char* expect;
  bool trace;
  const char* colour;
};

TEST(MatchSetupPaletteTrace, TheTestColourActsOnlyWithTheVisibilitySwitch) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const PaletteTraceCase cases[] = {
      {"white", true, "white"},
      {"out-of-range", true, "white"},
      {"unchanged", false, "white"},
  };
  for (const PaletteTraceCase& c : cases) {
    std::map<std::string, std::string> env = {{"MATCH_SETUP_EXPECT", c.expect},
                                              {"ZANDREL_TEST_ZAND_COLOR", c.colour}};
    std::vector<std::string> unset;
    if (c.trace) {
      env["ZANDREL_VISIBILITY_TRACE"] = "1";
    } else {
      unset.push_back("ZANDREL_VISIBILITY_TRACE");
    }
    testing_support::ChildProcess child(
        self, {"--gtest_also_run_disabled_tests", "--gtest_filter=MatchSetupTest.DISABLED_PaletteTraceRun"},
        env, unset);
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << c.expect << child.output();
    EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << c.expect;
  }
  testing_support::ChildProcess edges(
      self, {"--gtest_also_run_disabled_tests", "--gtest_filter=MatchSetupTest.DISABLED_PaletteTraceCases"},
      {{"ZANDREL_VISIBILITY_TRACE", "1"}});
  EXPECT_EQ(edges.Wait(std::chrono::seconds(120)), 0) << edges.output();
  EXPECT_NE(edges.output().find("[  PASSED  ] 1 test."), std::string::npos) << edges.output();
}

}  // namespace
}  // namespace game_test
