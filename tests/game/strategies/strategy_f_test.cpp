// The rules of game mode 4 (strategy F) on a started player character, through its class table:
// rows, bonus and item hand-overs, goals with and without an item, restarts with and without
// lives in the slot, and the spawn placement by slot side and stage, with no drift over rounds.
#include <vector>

#include "strategies/player_character_strategy_f.h"
#include "strategy_fixture.h"

namespace game_test {
namespace {

constexpr int32_t kModeF = 4;

// Expected texts and numbers are read through their slots, so a test compares the strategy with
// the same constants by slot instead of with copied values.
class StrategyFTest : public StrategyFixture {
 protected:
  engine::Vec3 Spawn() { return eng().scene().WorldPosition(respawn_->transform); }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }
  float F(uint32_t slot) { return SlotFloatValue(slot); }
};

// Every expected position is an offset from the place where the respawn point stood when the
// strategy was made, (3, 0, 7). An odd slot takes x from the stage, so slot 1 at stage 2 gives 3 +
// 3 * 2 = 9, and slot 3 at stage 0 stays at 3. An even slot ignores the stage and takes all three
// offsets from constants.
TEST_F(StrategyFTest, SpawnPlacementBySideAndStageWithoutDrift) {
  struct Case {
    int32_t slot_number;
    int32_t stage;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 5}, {3, 0}, {-1, 1}, {1, 7}};
  // Each operation has its own run of five consecutive constants: x, y, z for even slots, then y,
  // z for odd ones.
  const std::pair<uint32_t, uint32_t> operations[] = {
      {kSlotStrategyHandleRoundStart, kStrategyFRoundStartPlacement},
      {kSlotStrategyHandleFinish, kStrategyFFinishPlacement},
      {kSlotStrategyHandleDeath, kStrategyFDeathPlacement}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot_number << " stage " << c.stage);
    Fresh();
    // The slot number is set before the start, the stage only after it.
    pc_->spawnIndex = c.slot_number;
    StartIn(kModeF, 0, true);  // the respawn point stands at (3, 0, 7) when F is made
    Manager()->roundStage = c.stage;
    for (const auto& [operation, constants] : operations) {
      // An offset added to the current place instead of the starting one would pass the first
      // round and fail the second.
      for (int round = 0; round < 3; ++round) {  // the same place every time
        Op(operation);
        // Testing against 0 rather than 1 matters for slot -1, since -1 % 2 is -1 in C++; it
        // counts as odd.
        const bool odd = c.slot_number % 2 != 0;
        const engine::Vec3 at = Spawn();
        EXPECT_EQ(at.x, 3.0f + (odd ? 3.0f * c.stage : F(constants)));
        EXPECT_EQ(at.y, 0.0f + (odd ? F(constants + 3) : F(constants + 1)));
        EXPECT_EQ(at.z, 7.0f + (odd ? F(constants + 4) : F(constants + 2)));
      }
    }
  }
}

TEST_F(StrategyFTest, RoundStartTakesThePlayerIndexAndPutsTheCharacterAtTheSpawnPoint) {
  StartIn(kModeF, 2, true);
  pic_->playerIndex = 3;
  effect_->Count = 1;
  // Moved away first, so that the match below can only come from the round start.
  eng().scene().SetWorldPosition(player_->transform, {0, 0, 0});
  Op(kSlotStrategyHandleRoundStart);
  EXPECT_EQ(pc_->playerIndex.get(), 3);
  EXPECT_EQ(Carried(), 0);
  const engine::Vec3 at = eng().scene().WorldPosition(player_->transform);
  const engine::Vec3 spawn = Spawn();
  EXPECT_EQ(at.x, spawn.x);
  EXPECT_EQ(at.z, spawn.z);
}

// The same row pays 100 once however often it is reached, until a death clears the record and it
// pays again. Row 12 pays and row 13 does not, which fixes the upper edge.
TEST_F(StrategyFTest, RowsPayOncePerClear) {
  StartIn(kModeF, 0, true);
  pc_->boardRow = 12;
  Op(kSlotStrategyHandleRowReached);
  Op(kSlotStrategyHandleRowReached);
  EXPECT_EQ(Score(), 100u);
  Op(kSlotStrategyHandleDeath);
  Op(kSlotStrategyHandleRowReached);
  EXPECT_EQ(Score(), 200u);
  // Off the board's rows: nothing is paid and nothing raised.
  for (const int32_t row : {-1, 13}) {
    pc_->boardRow = row;
    EXPECT_NO_THROW(Op(kSlotStrategyHandleRowReached)) << row;
  }
  EXPECT_EQ(Score(), 200u);
}

// The bonus pays 500 silently and counts kind 4 but not kind 8. Only one item can be carried: the
// second is refused with sound 6 and its object stays.
TEST_F(StrategyFTest, HandOvers) {
  StartIn(kModeF, 0, true);
  engine::GameObject* bonus = Handed(SlotText(kStrategyBonusName));
  HandOver(bonus);
  EXPECT_EQ(Events(4), 1);
  EXPECT_EQ(Events(8), 0);
  EXPECT_EQ(Score(), 500u);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(bonus->destroy_pending);

  engine::GameObject* item = Handed(SlotText(kStrategyItemName));
  HandOver(item);
  EXPECT_TRUE(item->destroy_pending);
  EXPECT_EQ(Carried(), 1);
  engine::GameObject* second = Handed(SlotText(kStrategyItemName));
  HandOver(second);
  EXPECT_FALSE(second->destroy_pending);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{2, 6}));
  EXPECT_EQ(ItemsTaken(), 1);
}

// The item decides only the sound and the 500 points. The award 10, the cleared flag 2, the
// refilled time and the respawn timer come either way.
TEST_F(StrategyFTest, GoalsWithAndWithoutAnItem) {
  for (int32_t carried : {1, 0}) {
    SCOPED_TRACE(carried);
    Fresh();
    StartIn(kModeF, 1, true);
    effect_->Count = carried;
    pc_->ruleFlags->set(2, true);
    Manager()->timeRemaining = 1.0f;
    Manager()->timeLimit = 20u;
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(awards_, (std::vector<int32_t>{10}));
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{carried ? 3 : 21}));
    EXPECT_EQ(Score(), carried ? 500u : 0u);
    EXPECT_EQ(Carried(), 0);
    EXPECT_FALSE(pc_->ruleFlags->at(2));
    EXPECT_EQ(Manager()->timeRemaining.get(), 20.0f);
    EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{
                            {F(kStrategyFGoalDelay), Slot(kPcRespawnStepMethod)}}));
  }
}

TEST_F(StrategyFTest, RestartsEndPlayOnlyWithoutLivesInTheSlot) {
  for (uint32_t lives : {0u, 2u}) {
    SCOPED_TRACE(lives);
    Fresh();
    pc_->spawnIndex = 1;
    StartIn(kModeF, 0, true);
    // The record for slot 1 has to exist before its lives can be set.
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 1,
                  gref<Object>(player_->wrapper));
    Manager()->playerRecords->at(1)->lives = lives;
    // Drops anything noted during the start, so only the restart's own call is compared.
    finished_.clear();
    script().BindStub(stub::CentralManager_PlayerFinished,
                      [this](uint32_t, int32_t slot) { finished_.push_back(slot); });
    pc_->outOfPlay = false;
    pc_->ruleFlags->set(1, true);
    effect_->Count = 1;
    Manager()->timeLimit = 25u;
    Manager()->timedPlayer = 0;
    Op(kSlotStrategyHandleRestart);
    EXPECT_EQ(static_cast<bool>(pc_->outOfPlay), lives == 0);
    // The lives are those of record 1, the spawn index, while the finish is reported with 0, the
    // index the character was started with.
    EXPECT_EQ(finished_, lives == 0 ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    EXPECT_EQ(Manager()->timeRemaining.get(), 25.0f);
    EXPECT_EQ(Carried(), 0);
    EXPECT_FALSE(pc_->ruleFlags->at(1));
    EXPECT_EQ(Manager()->timedPlayer.get(), 1);
  }
}

}  // namespace
}  // namespace game_test
