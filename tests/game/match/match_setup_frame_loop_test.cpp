// A match on the stand-in board level set up by a MatchSetup over engine frames: its object
// wakes (Prepare) and starts (SpawnPlayers) in the first frame, two human and two computer
// players come from the stand-in player at the sorted spawn points, bound to their sources, and
// the manager serves the palette by slot.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board_level_fixture.h"
#include "match/match_setup.h"
#include "looks/mesh_swapper.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "support/process.h"
#include "utility/timed_component.h"

namespace game_test {
namespace {

class MatchSetupFrameLoopTest : public BoardLevelFixture {
 protected:
  void SetUp() override {
    BoardLevelFixture::SetUp();
    if (HasFatalFailure()) return;
    // Mode 5 (without the challenge flag the manager's counts stand): the level start leaves the
    // named object collector alone in it.
    LoadBoardLevel(5);
    if (HasFatalFailure()) return;
    Manager()->playerCount = 4;
    Manager()->computerPlayerCount = 2;
    Manager()->humanPlayerCount = 2;
    // Level 5: the players wear the palette; the scene's own index is not read again here.
    Manager()->flags = (Manager()->flags.get() & ~0xF000) | 0x5000;
    engine::GameObject* root = MakeObject("Match");
    engine::GameObject* group = MakeObject("SpawnGroup");
    eng().scene().SetParent(group->transform, root->transform, false);
    const float xs[] = {0, 2, -2, 4, -4};  // row 0, points 1 to 4 out of order
    for (float x : xs) {
      engine::GameObject* p = MakeObject("Spawn");
      eng().scene().SetParent(p->transform, group->transform, false);
      p->transform->local_position = {x, 0, -6};
    }
    engine::GameObject* holder = setup_object_ = MakeObject("Setup", false);
    eng().scene().SetParent(holder->transform, root->transform, false);
    setup_ = gref<MatchSetup>(AddBehaviour(holder, "MatchSetup"));
    const uint32_t prefab = eng().scenes().LoadResource("Player");
    ASSERT_NE(prefab, 0u) << eng().scenes().last_error().Text();
    template_ = eng().scene().FindGameObject(eng().scene().Instantiate(prefab, &script().ctx()));
    ASSERT_TRUE(template_);
    setup_->PlayerTemplate = gref<Object>(template_->wrapper);
    for (uint32_t i = 0; i < 4; ++i) {
      setup_->Palette.get()->set(i, Colour{0.1f * static_cast<float>(i + 1), 0.5f, 0.25f, 1.0f});
    }
    eng().scene().SetActive(holder, true, &script().ctx());
  }
  std::vector<engine::GameObject*> Players() {
    std::vector<engine::GameObject*> by_slot(4, nullptr);
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name != "Player(Clone)(Clone)" && go->name != "Player(Clone)") return;
      if (go == template_) return;
      const gref<PlayerCharacter> pc(
          eng().scene().GetComponent(go, Slot(kClassPlayerCharacter))->wrapper);
      const auto slot = static_cast<size_t>(pc->playerIndex.get());
      if (slot < by_slot.size()) by_slot[slot] = go;
    });
    return by_slot;
  }

  // The timers that wait on the set-up's own object.
  int TimersOnSetup() {
    int timers = 0;
    for (engine::Component* c : setup_object_->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
          b && !b->destroy_pending && b->cls == Slot(kClassTimedComponent)) {
        ++timers;
      }
    }
    return timers;
  }

  gref<MatchSetup> setup_;
  engine::GameObject* template_ = nullptr;
  engine::GameObject* setup_object_ = nullptr;
};

TEST_F(MatchSetupFrameLoopTest, TwoHumansAndTwoComputerPlayersAreSpawnedAtTheirPointsOnTheirSources) {
  Step();  // Awake and Start of the set-up
  EXPECT_FALSE(template_->active_self);
  const auto players = Players();
  const float expected_x[] = {-4, -2, 2, 4};  // slot i at sorted spawn point i + 1
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(players[i]) << i;
    EXPECT_EQ(eng().scene().WorldPosition(players[i]->transform).x, expected_x[i]) << i;
    const gref<InputSource> source = Registry()->sources.get()->at(static_cast<uint32_t>(i));
    EXPECT_EQ(static_cast<bool>(source->isComputer), i >= 2) << i;
  }
  for (size_t i = 2; i < 4; ++i) {
    const gref<AiInputSource> ai(Registry()->sources.get()->at(static_cast<uint32_t>(i)).address);
    EXPECT_EQ(ai->character.get().address,
              eng().scene().GetComponent(players[i], Slot(kClassPlayerCharacter))->wrapper);
  }
  // The manager serves the palette of the level by slot.
  for (int32_t i = 0; i < 4; ++i) {
    const Colour c = script().Call<Colour>(fn::CentralManager_GetPlayerColour, Manager(), i);
    EXPECT_EQ(c.r.get(), 0.1f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(c.g.get(), 0.5f) << i;
  }
  // Both start-up operations wait on timers of the set-up's own object.
  EXPECT_EQ(TimersOnSetup(), 2);
}

// The two start-up operations the set-up schedules run on its timers: the level start binds
// every spawned player to the record of its slot, counts the humans in play and leaves the state
// of play at 0; the round reset then tells the round objects (the count-in among them, which
// puts the round in play) and leaves play to them. No script error is raised on the way.
TEST_F(MatchSetupFrameLoopTest, TheStartUpOperationsRecordEverySpawnedPlayerAndResetTheRound) {
  Step();  // Awake and Start of the set-up
  round_class_ = RoundObjectClass("Tests.SetupRoundWatch");
  script().Call(fn::CentralManager_RegisterRoundObject, Manager(), NewRoundObject("watch"));
  const auto players = Players();
  Manager()->gameState = 3;
  int frames = 0;
  while (Manager()->gameState.get() == 3 && frames < 10) {
    Step();
    ++frames;
  }
  EXPECT_EQ(Manager()->gameState.get(), 0) << "the level start ran";
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(players[i]) << i;
    EXPECT_TRUE(players[i]->active_self) << i;
    const gref<PlayerRecord> record = Manager()->playerRecords.get()->at(static_cast<uint32_t>(i));
    ASSERT_TRUE(record) << i;
    EXPECT_EQ(record->characterObject.get().address, players[i]->wrapper) << i;
    // Slot i keeps controller i; the controllers of the last two slots are computer players.
    const int32_t controller = Manager()->controllerOfSlot.get()->at(static_cast<uint32_t>(i));
    EXPECT_EQ(controller, static_cast<int32_t>(i));
    const gref<InputSource> source = Registry()->sources.get()->at(static_cast<uint32_t>(controller));
    EXPECT_EQ(static_cast<bool>(source->isComputer), i >= 2) << i;
  }
  EXPECT_EQ(Manager()->humansInPlay.get(), 2);
  // Each player's model wears its slot's palette colour on the first material of every part.
  for (size_t i = 0; i < 4; ++i) {
    const gref<PlayerInputController> controller(
        eng().scene().GetComponent(players[i], Slot(kClassPlayerInputController))->wrapper);
    const auto parts = controller->meshSwapper.get()->parts.get();
    ASSERT_TRUE(parts) << i;
    ASSERT_EQ(parts->length(), 2u) << i;
    for (uint32_t k = 0; k < parts->length(); ++k) {
      const auto* renderer = static_cast<engine::Renderer*>(eng().scene().GetComponent(
          eng().scene().FindGameObject(parts->at(k).address), Slot(kClassRenderer)));
      ASSERT_TRUE(renderer) << i;
      ASSERT_FALSE(renderer->materials.empty()) << i;
      const auto colour = renderer->materials[0]->colors.find("_Color");
      ASSERT_NE(colour, renderer->materials[0]->colors.end()) << i << " part " << k;
      EXPECT_EQ(colour->second.r, 0.1f * static_cast<float>(i + 1)) << i << " part " << k;
      EXPECT_EQ(colour->second.g, 0.5f) << i << " part " << k;
      EXPECT_EQ(colour->second.b, 0.25f) << i << " part " << k;
    }
  }
  EXPECT_TRUE(CallsOf("watch:RoundReset").empty());
  for (int k = 0; k < 10 && TimersOnSetup() > 0; ++k) Step();
  EXPECT_EQ(TimersOnSetup(), 0);
  EXPECT_EQ(CallsOf("watch:RoundReset").size(), 1u) << "the round reset ran";
  // Without a count-in on this level nothing starts play.
  EXPECT_TRUE(CallsOf("watch:PlayStart").empty());
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_TRUE(script().logs().matching("Exception in").empty())
      << testing::PrintToString(script().logs().matching("Exception in"));
}

// The palette trace and the test mesh switch on the board level, run in child processes by the
// test below with the switches set: with the visibility switch, the count line with the original
// first colour comes before the white-player line, the first player is spawned white (the others
// keep their palette colours) and, with the command file holding "mesh1", its mesh swapper shows
// part 1 once its controller updates; without the switch the first player keeps its colour and
// part 0 stays shown.
TEST_F(MatchSetupFrameLoopTest, DISABLED_PaletteAndMeshSwitchRun) {
  const bool traced = std::getenv("ZANDREL_VISIBILITY_TRACE") != nullptr;
  setup_->Palette.get()->set(0, Colour{0.25f, 0.5f, 0.75f, 1.0f});
  Step();  // Awake and Start of the set-up: the players are spawned
  const auto players = Players();
  for (int k = 0; k < 3; ++k) Step();  // the controllers start and update
  const auto lines = script().logs().matching("ZAND_PALETTE");
  if (traced) {
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ZAND_PALETTE count=4 first=0.25,0.5,0.75,1"), std::string::npos);
    EXPECT_NE(lines[1].find("ZAND_PALETTE temporary white-player diagnostic enabled"),
              std::string::npos);
  } else {
    EXPECT_TRUE(lines.empty());
  }
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(players[i]) << i;
    const gref<PlayerInputController> controller(
        eng().scene().GetComponent(players[i], Slot(kClassPlayerInputController))->wrapper);
    const auto parts = controller->meshSwapper.get()->parts.get();
    ASSERT_EQ(parts->length(), 2u) << i;
    std::vector<const engine::Renderer*> renderers;
    for (uint32_t k = 0; k < parts->length(); ++k) {
      renderers.push_back(static_cast<const engine::Renderer*>(eng().scene().GetComponent(
          eng().scene().FindGameObject(parts->at(k).address), Slot(kClassRenderer))));
      ASSERT_TRUE(renderers.back()) << i;
    }
    const engine::Color c = renderers[0]->materials[0]->colors.at("_Color");
    const bool white = i == 0 && traced;
    EXPECT_EQ(c.r, white ? 1.0f : (i == 0 ? 0.25f : 0.2f)) << i;
    EXPECT_EQ(c.g, white ? 1.0f : 0.5f) << i;
    EXPECT_EQ(c.b, white ? 1.0f : (i == 0 ? 0.75f : 0.25f)) << i;
    const bool part_one = i == 0 && traced;
    EXPECT_EQ(renderers[1]->enabled, part_one) << i;
    EXPECT_EQ(renderers[0]->enabled, !part_one) << i;
  }
}

TEST(MatchSetupPaletteAndMeshSwitch, TheFirstPlayerIsWhiteAndShowsPartOneOnlyWithTheSwitch) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path command = std::filesystem::temp_directory_path() /
                                        ("match_mesh_switch_" + std::to_string(getpid()) + ".txt");
  testing_support::WriteCommandWord(command, "mesh1");
  for (const bool traced : {true, false}) {
    std::map<std::string, std::string> env = {{"ZANDREL_TEST_INPUT", command.string()},
                                              {"ZANDREL_TEST_ZAND_COLOR", "white"}};
    std::vector<std::string> unset;
    testing_support::SetVisibilitySwitch(traced, env, unset);
    testing_support::ChildProcess child(
        self,
        {"--gtest_also_run_disabled_tests",
         "--gtest_filter=MatchSetupFrameLoopTest.DISABLED_PaletteAndMeshSwitchRun"},
        env, unset);
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << traced << child.output();
    EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << traced;
  }
  std::filesystem::remove(command);
}

}  // namespace
}  // namespace game_test
