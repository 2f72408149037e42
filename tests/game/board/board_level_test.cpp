// The stand-in board level (data/scenes/BoardLevel, its slots prefab LevelSlots/BoardLevel)
// played for a few hundred frames through the central manager's own round events, raised through
// its guest entries (round reset, start of play, round end, next round, start of play; the game
// over comes from the manager itself when the only player reaches a goal bay), with one
// character from the player prefab that the test moves cell by cell.
// Only the classes that are not built yet stand in: the character's look and camera helpers and
// the manager's screen fader. Mode 5: the board's cycle A.
#include <cmath>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board/board_behaviour.h"
#include "board_level_fixture.h"
#include "triggers/carry_item.h"
#include "triggers/carry_receiver.h"
#include "character/player_companion.h"
#include "triggers/companion_first_value_trigger.h"
#include "triggers/companion_second_value_trigger.h"
#include "triggers/pickup_receiver.h"
#include "manager/central_manager.h"
#include "match/countdown_timer.h"
#include "engine_stubs.h"
#include "triggers/goal_bay.h"
#include "manager/named_entry_list.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "player/managed/random.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

constexpr int32_t kMode = 5;  // the board's cycle A: regular and special copies
constexpr float kFrame = 0.05f;

class BoardLevelTest : public BoardLevelFixture {
 protected:
  void SetUp() override {
    BoardLevelFixture::SetUp();
    if (HasFatalFailure()) return;
    LoadBoardLevel(kMode);
    if (HasFatalFailure()) return;
    board_ = gref<BoardBehaviour>(ScriptOn("Board", "BoardBehaviour"));
    clock_ = gref<CountdownTimer>(ScriptOn("RoundClock", "CountdownTimer"));
    SpawnPlayer();
  }

  uint32_t ScriptOn(const std::string& object, const char* cls) {
    engine::GameObject* go = Find(object);
    EXPECT_TRUE(go) << object;
    if (!go) return 0;
    engine::Component* c = eng().scene().GetComponent(go, managed::FindClass(cls));
    EXPECT_TRUE(c) << cls;
    return c ? c->wrapper : 0;
  }
  engine::GameObject* Find(const std::string& name) {
    engine::GameObject* found = nullptr;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (!found && go->name == name && !go->destroy_pending) found = go;
    });
    return found;
  }

  // The character from the player prefab, with a body the triggers see, as player 0 of one.
  void SpawnPlayer() {
    const uint32_t prefab = eng().scenes().LoadResource("Player");
    ASSERT_NE(prefab, 0u) << eng().scenes().last_error().Text();
    player_ = eng().scene().FindGameObject(eng().scene().Instantiate(prefab, &script().ctx()));
    ASSERT_TRUE(player_);
    eng().physics().AddBoxCollider(player_, {0, 0.5f, 0}, {0.6f, 1.0f, 0.6f});
    pc_ = gref<PlayerCharacter>(
        eng().scene().GetComponent(player_, Slot(kClassPlayerCharacter))->wrapper);
    pic_ = gref<PlayerInputController>(
        eng().scene().GetComponent(player_, Slot(kClassPlayerInputController))->wrapper);
    spawn_ = MakeObject("SpawnPoint");
    MoveTo(spawn_, 0, 0);
    pc_->respawnPoint = gref<Object>(spawn_->transform->wrapper);
    pc_->resetPoint = gref<Object>(spawn_->transform->wrapper);
    AddBehaviour(player_, "Tests.PlayerFlagComponent");
    Manager()->playerCount = 1;
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 0, gref<Object>(player_->wrapper));
    script().Call(fn::CentralManager_SetLives, Manager(), 0, 3);
    MoveTo(player_, 0, 0);
  }

  // Cell (row, column) of the board: x = -5 + row, z = -6 + column.
  void MoveTo(engine::GameObject* go, int32_t row, int32_t column) {
    eng().scene().SetWorldPosition(go->transform,
                                   {-5.0f + static_cast<float>(row), 0.0f,
                                    -6.0f + static_cast<float>(column)});
  }
  // The character walks one cell a frame to the cell, first along its row, then its column.
  void WalkTo(int32_t row, int32_t column) {
    while (row_ != row || column_ != column) {
      if (column_ != column) {
        column_ += column > column_ ? 1 : -1;
      } else {
        row_ += row > row_ ? 1 : -1;
      }
      MoveTo(player_, row_, column_);
      Step(kFrame);
    }
  }

  // The manager's events, through its guest entries.
  void Raise(const script::Fn<void(gref<CentralManager>)>& entry) { script().Call(entry, Manager()); }
  gref<AiInputSourceStatics> AiTargets() {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassAiInputSource));
    return gref<AiInputSourceStatics>(managed::StaticFields(Slot(kClassAiInputSource)));
  }
  float TimeLeft() { return Manager()->timeRemaining; }
  int32_t State() { return Manager()->gameState; }
  bool BoardOn() { return eng().scene().FindAs<engine::ScriptBehaviour>(board_.address)->enabled; }
  engine::GameObject* Copy(const std::string& of) {
    engine::GameObject* found = nullptr;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (!found && go->name == of + "(Clone)" && !go->destroy_pending) found = go;
    });
    return found;
  }
  engine::Vec3 At(engine::GameObject* go) { return eng().scene().WorldPosition(go->transform); }
  size_t Copies() {
    size_t n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if ((go->name == "DropSpawn(Clone)" || go->name == "BoardSpawn(Clone)") && !go->destroy_pending)
        ++n;
    });
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }

  gref<BoardBehaviour> board_;
  gref<CountdownTimer> clock_;
  gref<PlayerCharacter> pc_;
  gref<PlayerInputController> pic_;
  engine::GameObject* player_ = nullptr;
  engine::GameObject* spawn_ = nullptr;
  int32_t row_ = 0, column_ = 0;
};

TEST_F(BoardLevelTest, PlaysTwoRoundsThroughTheManagersEvents) {
  Step(kFrame);  // every start: the board off and reset, the clock at its start value
  const float start = clock_->startTime;
  EXPECT_EQ(start, 20.0f);
  EXPECT_FALSE(BoardOn());

  Raise(fn::CentralManager_ResetRound);
  Frames(40);  // before play nothing runs
  EXPECT_EQ(TimeLeft(), start);
  EXPECT_EQ(Copies(), 0u);

  script().Call(fn::CentralManager_SetTimeFactor, Manager(), 1.0f);
  managed::GlobalRandom().ScriptInts({6, 2});  // the first copy: column 6, row 2
  Raise(fn::CentralManager_StartPlay);
  EXPECT_EQ(State(), 1);
  EXPECT_TRUE(BoardOn());
  Step(kFrame);
  engine::GameObject* hazard = Copy("DropSpawn");
  ASSERT_TRUE(hazard);
  EXPECT_EQ(At(hazard).x, -3.0f);
  EXPECT_EQ(At(hazard).z, 0.0f);
  EXPECT_EQ(AiTargets()->TargetObject.raw, hazard->wrapper);  // the computer players' target
  // The special copy waits until the board hears that the last one went (its delay, 8 s).
  script().Call(fn::BoardBehaviour_SpecialRemoved);
  Frames(150);
  EXPECT_FALSE(Copy("BoardSpawn"));
  managed::GlobalRandom().ScriptInts({3, 4});  // the special copy: column 3, row 4
  Frames(20);
  engine::GameObject* item = Copy("BoardSpawn");
  ASSERT_TRUE(item);
  // Placed in row 4 (x = -1) and drifting on along it until a character takes it.
  EXPECT_GE(At(item).x, -1.0f);
  EXPECT_LT(At(item).x, -0.5f);
  EXPECT_EQ(At(item).z, -3.0f);
  EXPECT_EQ(managed::GlobalRandom().scripted_left(), 0u);

  // The character walks to the item, which then rides on it, and on into the hazard copy.
  WalkTo(4, 3);
  Step(kFrame);
  const gref<CarryItem> carried(eng().scene().GetComponent(item, Slot(kClassCarryItem))->wrapper);
  EXPECT_EQ(carried->carrier.raw, player_->wrapper);
  EXPECT_FALSE(pc_->dying);
  WalkTo(4, 5);
  Step(kFrame);
  EXPECT_EQ(At(item).x, At(player_).x);
  EXPECT_EQ(At(item).z, At(player_).z);
  EXPECT_GT(At(item).y, At(player_).y);
  WalkTo(2, 6);
  Step(kFrame);
  EXPECT_TRUE(pc_->dying);  // hit by the board's copy
  EXPECT_TRUE(pc_->outOfPlay);
  EXPECT_EQ(Manager()->playerRecords.get()->at(0)->counters.get()->at(0), 1);  // a death began
  const float played = TimeLeft();
  Frames(40);
  EXPECT_NEAR(TimeLeft(), played - 40 * kFrame, 1e-3f);

  Raise(fn::CentralManager_CompleteRound);
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(BoardOn());
  const float at_end = TimeLeft();
  Frames(40);
  EXPECT_EQ(TimeLeft(), at_end);  // the clock stops where play ends
  EXPECT_FALSE(Copy("DropSpawn"));  // the board is cleared
  EXPECT_FALSE(Copy("BoardSpawn"));  // and the item goes when play ends

  Raise(fn::CentralManager_NextRound);
  EXPECT_EQ(TimeLeft(), start);  // the second round starts from the start value
  Frames(20);
  EXPECT_EQ(TimeLeft(), start);
  EXPECT_EQ(Copies(), 0u);

  EXPECT_FALSE(pc_->outOfPlay);  // the next round ended the character's death
  script().Call(fn::CentralManager_SetTimeFactor, Manager(), 1.0f);
  managed::GlobalRandom().ScriptInts({12, 0});  // this round's copy: column 12, row 0
  Raise(fn::CentralManager_StartPlay);
  Frames(70);
  EXPECT_NEAR(TimeLeft(), start - 70 * kFrame, 1e-3f);
  ASSERT_TRUE(Copy("DropSpawn"));
  EXPECT_EQ(At(Copy("DropSpawn")).z, 6.0f);

  // Onto the first carrier, which has drifted along its row: the character rides its seat.
  engine::GameObject* seat = Find("SeatA");
  ASSERT_TRUE(seat);
  const int32_t carrier_column = static_cast<int32_t>(std::lround(At(seat).z + 6.0f));
  row_ = 0;
  column_ = 0;
  MoveTo(player_, 0, 0);
  WalkTo(6, carrier_column);
  Step(kFrame);
  EXPECT_EQ(At(player_).x, At(seat).x);
  EXPECT_NEAR(At(player_).z, At(seat).z, 0.01f);
  EXPECT_NE(At(player_).z, -6.0f + static_cast<float>(carrier_column));  // placed, not walked
  EXPECT_FALSE(pc_->outOfPlay);  // a carrier is no hazard

  // Off the carrier to the middle bay of the last row: the bay is claimed for player 0.
  const gref<GoalBay> bay(ScriptOn("GoalBayB", "GoalBay"));
  ASSERT_FALSE(bay->closed);
  WalkTo(9, 6);
  for (int i = 0; i < 40 && !bay->closed; ++i) Step(kFrame);
  EXPECT_TRUE(bay->closed);
  EXPECT_TRUE(pc_->dying);  // out of play once its goal is reached
  const uint32_t marker = bay->markers.get()->at(0).address;
  ASSERT_NE(marker, 0u);
  EXPECT_TRUE(eng().scene().FindGameObject(marker)->active_self);
  // The only player has finished: the manager ends the game (its game-over event), play stops,
  // the board is cleared and the clock holds.
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(BoardOn());
  const float held = TimeLeft();
  EXPECT_LT(held, start);
  Frames(10);
  EXPECT_EQ(TimeLeft(), held);
  EXPECT_EQ(Copies(), 0u);
}


// The player prefab's receivers and companion in play: the character walks through a pickup's
// volume, the three companion volumes and onto a carried item, each volume on a board cell, and
// the engine's trigger messages reach them; the item's notifying release tells the carrier's
// receiver.
TEST_F(BoardLevelTest, TheTriggersTellThePlayersReceiversAndCompanion) {
  Step(kFrame);
  Raise(fn::CentralManager_ResetRound);
  script().Call(fn::CentralManager_SetTimeFactor, Manager(), 1.0f);
  managed::GlobalRandom().ScriptInts({12, 0});  // the board's copy far off the walk: column 12
  Raise(fn::CentralManager_StartPlay);
  Step(kFrame);
  const auto volume = [&](const std::string& name, int32_t column, engine::GameObject* parent) {
    engine::GameObject* go = MakeObject(name);
    if (parent) eng().scene().SetParent(go->transform, parent->transform);
    MoveTo(go, 0, column);
    eng().physics().AddBoxCollider(go, {0, 0.5f, 0}, {0.8f, 1.0f, 0.8f})->is_trigger = true;
    return go;
  };
  engine::GameObject* pickup = MakeObject("Pickup");
  AddBehaviour(volume("PickupVolume", 1, pickup), "PickupTrigger");
  const uint32_t pickup_wrapper = pickup->wrapper;
  AddBehaviour(volume("PingVolume", 2, nullptr), "CompanionPingTrigger");
  gref<CompanionFirstValueTrigger>(
      AddBehaviour(volume("FirstVolume", 3, nullptr), "CompanionFirstValueTrigger"))
      ->value = 4;
  gref<CompanionSecondValueTrigger>(
      AddBehaviour(volume("SecondVolume", 4, nullptr), "CompanionSecondValueTrigger"))
      ->value = 9;
  engine::GameObject* item_object = volume("Item", 5, nullptr);
  const gref<CarryItem> item(AddBehaviour(item_object, "CarryItem"));
  item->minX = -20;
  item->maxX = 20;
  const uint32_t item_wrapper = item_object->wrapper;

  const auto on_player = [&](ClassHandle cls) {
    return eng().scene().GetComponent(player_, Slot(cls))->wrapper;
  };
  const gref<PickupReceiver> pickups(on_player(kClassPickupReceiver));
  const gref<PlayerCompanion> companion(on_player(kClassPlayerCompanion));
  const gref<CarryReceiver> carried(on_player(kClassCarryReceiver));
  WalkTo(0, 5);
  Step(kFrame);
  EXPECT_EQ(pickups->pickups.get(), 1);
  EXPECT_FALSE(eng().scene().IsAlive(pickup_wrapper)) << "the pickup is taken";
  EXPECT_EQ(companion->signals.get(), 1);
  EXPECT_EQ(companion->firstValue.get(), 4);
  EXPECT_EQ(companion->secondValue.get(), 9);
  EXPECT_EQ(item->carrier.raw, player_->wrapper);
  EXPECT_EQ(carried->notifications.get(), 0);
  script().Call(fn::CarryItem_NotifyAndRelease, item);
  EXPECT_EQ(carried->notifications.get(), 1);
  Step(kFrame);
  EXPECT_FALSE(eng().scene().IsAlive(item_wrapper));
  EXPECT_FALSE(pc_->outOfPlay);
}

}  // namespace
}  // namespace game_test
