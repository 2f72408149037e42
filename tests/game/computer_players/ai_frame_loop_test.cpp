// Four computer players on the stand-in board level (data/scenes/BoardLevel): four characters
// from the player prefab, each driven by its controller from the button word of a computer
// source the input source registry made for its slot, through a thousand frames after the
// central manager's start of play, raised through its guest entry, with a fixed random seed.
// The level's shuttle hazard, diving floater and tagged target are in the players' tables: in
// mode 3, in which the players cross the whole board, they keep out of the shuttle's reach and
// aim their tagged action at the target.
// Only what is not built yet stands in (the board fixture's stand-ins): the character's look,
// flag component and pop-up scaler, the camera rig, the effect settings, the seventh screen
// effect and the manager's screen fader.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board_level_fixture.h"
#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "character/effect_settings.h"
#include "engine_stubs.h"
#include "effects/game_screen_effect7.h"
#include "input/input_source_registry.h"
#include "manager/named_entry_list.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "player/managed/random.h"
#include "character/player_character.h"
#include "character/player_flag_component.h"
#include "input/player_input_controller.h"
#include "character/player_look.h"
#include "manager/player_record.h"
#include "character/popup_scaler.h"
#include "sound/sound_manager.h"
#include "trackers/tracker_c.h"

namespace game_test {
namespace {

constexpr int32_t kPlayers = 4;
constexpr float kFrame = 0.05f;
constexpr int kFrames = 1000;

class AiFrameLoopTest : public BoardLevelFixture {
 protected:
  // Mode 5: the board's cycle A; the hazards' hit runs the mode's strategy.
  virtual int32_t Mode() const { return 5; }
  void SetUp() override {
    BoardLevelFixture::SetUp();
    if (HasFatalFailure()) return;
    LoadBoardLevel(Mode());
    if (HasFatalFailure()) return;
    // The registry's update stands before the controllers.
    AddBehaviour(MakeObject("InputSources"), "InputSourceUpdater");
    Manager()->playerCount = kPlayers;
    for (int32_t i = 0; i < kPlayers; ++i) SpawnPlayer(i);
  }

  // Player i from the prefab, on its own start cell, bound to a computer source of its slot.
  void SpawnPlayer(int32_t i) {
    const uint32_t prefab = eng().scenes().LoadResource("Player");
    ASSERT_NE(prefab, 0u) << eng().scenes().last_error().Text();
    engine::GameObject* player =
        eng().scene().FindGameObject(eng().scene().Instantiate(prefab, &script().ctx()));
    ASSERT_TRUE(player);
    eng().physics().AddBoxCollider(player, {0, 0.5f, 0}, {0.6f, 1.0f, 0.6f});
    const gref<PlayerCharacter> pc(
        eng().scene().GetComponent(player, Slot(kClassPlayerCharacter))->wrapper);
    const gref<PlayerInputController> pic(
        eng().scene().GetComponent(player, Slot(kClassPlayerInputController))->wrapper);
    pc->playerIndex = i;
    pic->playerIndex = i;
    engine::GameObject* spawn = MakeObject("SpawnPoint");
    const engine::Vec3 start{-2.0f + 2.0f * static_cast<float>(i), 0.0f, -6.0f};  // row 0
    eng().scene().SetWorldPosition(spawn->transform, start);
    eng().scene().SetWorldPosition(player->transform, start);
    pc->respawnPoint = gref<Object>(spawn->transform->wrapper);
    pc->resetPoint = gref<Object>(spawn->transform->wrapper);
    AddBehaviour(player, "Tests.PlayerFlagComponent");
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), i,
                  gref<Object>(player->wrapper));
    script().Call(fn::CentralManager_SetLives, Manager(), i, 3);
    script().Call(fn::InputSourceRegistry_MakeComputerSource, Registry(), i,
                  gref<Object>(pc.address));
    players_.push_back(player);
  }

  gref<AiInputSource> Source(int32_t i) {
    return gref<AiInputSource>(Registry()->sources.get()->at(static_cast<uint32_t>(i)).address);
  }

  // What a run shows: per frame, every source's word and every character's position.
  struct Trace {
    std::vector<int32_t> words;
    std::vector<float> positions;
  };
  Trace Run() {
    Trace t;
    std::vector<int32_t> start_row(kPlayers), rows_reached(kPlayers, 0), pressed(kPlayers, 0);
    managed::GlobalRandom().Seed(1234);
    for (int i = 0; i < 10; ++i) Step(kFrame);  // every start; nothing runs before play
    for (int32_t p = 0; p < kPlayers; ++p) {
      EXPECT_EQ(Source(p)->base.buttonState.buttons.get(), 0);
      start_row[p] = Row(p);
    }
    script().Call(fn::CentralManager_ResetRound, Manager());
    script().Call(fn::CentralManager_SetTimeFactor, Manager(), 1.0f);
    script().Call(fn::CentralManager_StartPlay, Manager());
    EXPECT_EQ(Manager()->gameState.get(), 1);
    for (int frame = 0; frame < kFrames; ++frame) {
      Step(kFrame);
      if (each_frame_) each_frame_();
      const bool in_play = Manager()->gameState == 1;
      for (int32_t p = 0; p < kPlayers; ++p) {
        const int32_t word = Source(p)->base.buttonState.buttons;
        if (!in_play) {
          EXPECT_EQ(word, 0) << "frame " << frame;
        }
        if (word != 0) ++pressed[p];
        const engine::Vec3 at = eng().scene().WorldPosition(players_[p]->transform);
        EXPECT_TRUE(at.z >= -6.5f && at.z < 6.5f && at.x >= -10.5f && at.x < 10.5f)
            << "player " << p << " left the grid at frame " << frame;
        if (Row(p) != start_row[p]) rows_reached[p] = 1;
        t.words.push_back(word);
        t.positions.push_back(at.x);
        t.positions.push_back(at.z);
      }
    }
    for (int32_t p = 0; p < kPlayers; ++p) {
      EXPECT_GT(pressed[p], 0) << "player " << p;
      EXPECT_EQ(rows_reached[p], 1) << "player " << p;
    }
    script().Call(fn::CentralManager_EndGame, Manager());
    Step(kFrame);
    for (int32_t p = 0; p < kPlayers; ++p) {
      EXPECT_EQ(Source(p)->base.buttonState.buttons.get(), 0);
    }
    return t;
  }
  // The computer players' row of a character (z from -6, one unit a row).
  int32_t Row(int32_t p) {
    const float z = eng().scene().WorldPosition(players_[p]->transform).z;
    return static_cast<int32_t>(z + 6.0f + 0.5f);
  }

  std::vector<engine::GameObject*> players_;
  // Called after every frame of play (a test's own observations).
  std::function<void()> each_frame_;
};

TEST_F(AiFrameLoopTest, FourComputerPlayersHopThroughAThousandFramesTheSameWayTwice) {
  const Trace first = Run();
  if (HasFailure()) return;
  TearDown();
  players_.clear();
  SetUp();
  const Trace second = Run();
  EXPECT_EQ(first.words, second.words);
  EXPECT_EQ(first.positions, second.positions);
}

// Mode 3, in which the players cross the whole board: its action is the tagged one. The
// planner's view of the shuttle: a cell of the shuttle's row within the hazard radius of the
// shuttle (planar distance squared, as the planner measures it).
class AiBoardObjectsTest : public AiFrameLoopTest {
 protected:
  int32_t Mode() const override { return 3; }
  engine::GameObject* Named(const std::string& name) {
    engine::GameObject* found = nullptr;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (!found && go->name == name && !go->asset) found = go;
    });
    return found;
  }
  int32_t RowOfZ(float z) {
    return std::clamp(static_cast<int32_t>(z - SlotFloatValue(kAiRowOrigin) +
                                           SlotFloatValue(kAiCellRounding)),
                      0, kAiRowCount - 1);
  }
  bool Threatened(const engine::Vec3& cell, const engine::Vec3& shuttle) {
    if (RowOfZ(cell.z) != RowOfZ(shuttle.z)) return false;
    const float dx = cell.x - shuttle.x, dz = cell.z - shuttle.z;
    return dx * dx + dz * dz <= std::pow(SlotFloatValue(kAiChoiceHazardRadius),
                                         SlotFloatValue(kAiChoiceHazardExponent));
  }
  // The landing cell of move m (0 to 3 the hops, 4 the stay) from a position.
  engine::Vec3 Landing(const engine::Vec3& from, int32_t m) {
    if (m == 4) return from;
    const uint32_t v = kAiChoiceHopVectors + 3 * static_cast<uint32_t>(m);
    return {from.x + SlotFloatValue(v), from.y + SlotFloatValue(v + 1),
            from.z + SlotFloatValue(v + 2)};
  }
};

TEST_F(AiBoardObjectsTest, AComputerPlayerNeverHopsIntoTheShuttlesReach) {
  engine::GameObject* shuttle = Named("Shuttle");
  ASSERT_TRUE(shuttle);
  // Where each character stood when its source decided: the end of the frame before (the
  // sources decide before the controllers move the characters).
  std::vector<engine::Vec3> stood;
  for (engine::GameObject* p : players_) stood.push_back(eng().scene().WorldPosition(p->transform));
  int threatened = 0, into_reach = 0;
  float west = 1e9f, east = -1e9f;
  each_frame_ = [&] {
    const engine::Vec3 at = eng().scene().WorldPosition(shuttle->transform);
    west = std::min(west, at.x);
    east = std::max(east, at.x);
    for (int32_t p = 0; p < kPlayers; ++p) {
      const gref<AiInputSource> s = Source(p);
      const bool decided = Manager()->gameState == 1 && !s->characterCarried &&
                           s->decisionTimer.get() == s->decisionInterval.get();
      if (decided) {
        const int32_t word = s->base.buttonState.buttons;
        int32_t chosen = 4;
        for (int32_t m = 0; m < 4; ++m) {
          if (kAiMoveMasks[m] == word) chosen = m;
        }
        bool any = false;
        for (int32_t m = 0; m < kAiMoveCount; ++m) {
          any = any || Threatened(Landing(stood[p], m), at);
        }
        if (any) ++threatened;
        if (Threatened(Landing(stood[p], chosen), at)) {
          ++into_reach;
          ADD_FAILURE() << "player " << p << " chose move " << chosen
                        << " into the shuttle's reach";
        }
      }
      stood[p] = eng().scene().WorldPosition(players_[p]->transform);
    }
  };
  Run();
  // The players' tables hold the shuttle (its row) and the floater (a carrier of its own row).
  const gref<AiInputSource> s = Source(1);
  EXPECT_EQ(managed::ListCount(s->rowHazards.get()->at(static_cast<uint32_t>(
                RowOfZ(eng().scene().WorldPosition(shuttle->transform).z)))),
            1);
  EXPECT_EQ(managed::ListCount(s->rowCarriers.get()->at(static_cast<uint32_t>(
                RowOfZ(eng().scene().WorldPosition(Named("Floater")->transform).z)))),
            1);
  EXPECT_GT(threatened, 0) << "no computer player met the shuttle";
  EXPECT_EQ(into_reach, 0);
  // The shuttle patrolled its lane both ways between its turning points (x = -4 and 5).
  EXPECT_LT(west, -3.0f);
  EXPECT_GT(east, 4.0f);
}

// The tagged action: each player's first action finds the level's one tagged target and keeps
// aiming at it.
TEST_F(AiBoardObjectsTest, TheTaggedActionAimsAtTheLevelsTarget) {
  engine::GameObject* target = Named("ActionTarget");
  ASSERT_TRUE(target);
  Run();
  for (int32_t p = 0; p < kPlayers; ++p) {
    const gref<AiInputSource> s = Source(p);
    EXPECT_EQ(s->actionTarget.get().address, target->wrapper) << "player " << p;
    ASSERT_TRUE(s->taggedTargets.get()) << "player " << p;
    EXPECT_EQ(s->taggedTargets.get()->length(), 1u) << "player " << p;
  }
}

}  // namespace
}  // namespace game_test
