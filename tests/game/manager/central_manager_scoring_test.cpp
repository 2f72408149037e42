// CentralManager's points, lives and scores, its collectibles, the time limit and the value
// accessors, through their guest addresses.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_play_fixture.h"

namespace game_test {
namespace {

using managed::ExceptionKind;
using Calls = std::vector<std::string>;

// Fixture whose helpers reach the manager by calling its functions through script() at their guest
// addresses, with m_ as the first argument. A test sets up records and writes the fields of m_
// directly, drives a helper, then checks the fields and calls_, the ordered log in which
// collaborators such as the characters and the sound player appear as strings. Since calls_
// accumulates, tests that loop over cases clear it before counting.
class CentralManagerScoringTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    // A fatal assertion in the base SetUp leaves that function alone, so control would come back
    // here with the fixture half built. Returning early avoids working on it further.
    if (HasFatalFailure()) return;
    RedirectGoalReached();
  }
  // Points come first and the slot second, whereas AddLives, called directly in the tests, takes
  // the slot first.
  void AddPoints(int32_t points, int32_t player) {
    script().Call(fn::CentralManager_AddPoints, m_, points, player);
  }
  void SubtractPoints(int32_t points, int32_t player) {
    script().Call(fn::CentralManager_SubtractPoints, m_, points, player);
  }
  void Collect(int32_t player) { script().Call(fn::CentralManager_CollectItem, m_, player); }
  void SetTime(float t) { script().Call(fn::CentralManager_SetTimeRemaining, m_, t); }
  // Registers n collectibles, C0, C1, ...
  void RegisterCollectibles(int n) {
    // Numbering restarts at C0 on every call. Registration order matters to the reset test, which
    // expects the objects back in the same order.
    for (int i = 0; i < n; ++i) {
      script().Call(fn::CentralManager_RegisterCollectible, m_,
                    NewRoundObject(fmt::format("C{}", i)));
    }
  }
};

// --- Points, extra lives and scores ---

TEST_F(CentralManagerScoringTest, ModeEightChangesNoScore) {
  const auto r = NewRecord(0);
  r->score = 50;
  m_->mode = 8;
  // Slots 7 and -1 lie outside the four record slots and raise an index exception in other modes.
  // Here they pass quietly, so the mode is checked before the slot is used.
  for (const int32_t player : {0, 7, -1}) {
    AddPoints(100, player);
    SubtractPoints(100, player);
  }
  EXPECT_EQ(r->score.get(), 50u);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(CentralManagerScoringTest, AnExtraLifeComesAtTheThresholdWithoutCarryingPointsOver) {
  const auto r = NewRecord(1);
  r->lives = 2;
  m_->mode = 2;
  // 25000 passes the starting threshold of 20000 by 5000. The surplus is dropped: bonusProgress
  // returns to 0 instead of 5000, and the next life needs a full 30000.
  AddPoints(25000, 1);
  EXPECT_EQ(r->score.get(), 25000u);
  EXPECT_EQ(r->lives.get(), 3u);
  EXPECT_EQ(r->bonusProgress.get(), 0u);
  EXPECT_EQ(r->bonusThreshold.get(), 30000u);
  EXPECT_EQ(calls_, (Calls{"PC1.ExtraLife"}));

  // One point short of the new threshold. Had the earlier 5000 been carried over, this would have
  // granted a life.
  AddPoints(29999, 1);
  EXPECT_EQ(r->lives.get(), 3u);
  EXPECT_EQ(r->bonusProgress.get(), 29999u);
}

TEST_F(CentralManagerScoringTest, ThresholdsGrowByTenThousandUpToOneHundredThousand) {
  const auto r = NewRecord(0);
  m_->mode = 2;
  std::vector<uint32_t> thresholds;
  for (int i = 0; i < 10; ++i) {
    // Resetting the lives keeps the ten passes away from the nine-life cap, so every pass takes
    // the ordinary extra-life path.
    r->lives = 1;
    // Progress restarts at 0 after each award, so adding exactly the current threshold triggers
    // the next step. The eighth pass reaches 100000 and the last two stay there.
    AddPoints(static_cast<int32_t>(r->bonusThreshold.get()), 0);
    thresholds.push_back(r->bonusThreshold.get());
  }
  EXPECT_EQ(thresholds, (std::vector<uint32_t>{30000, 40000, 50000, 60000, 70000, 80000, 90000,
                                               100000, 100000, 100000}));
  // A threshold below 10000 becomes 20000.
  r->bonusThreshold = 5000;
  AddPoints(5000, 0);
  EXPECT_EQ(r->bonusThreshold.get(), 20000u);
}

TEST_F(CentralManagerScoringTest, NineLivesGetNoMoreButTheThresholdStillMoves) {
  const auto r = NewRecord(0);
  r->lives = 9;
  m_->mode = 2;
  // At nine lives the threshold is still consumed: progress is cleared and it moves from 20000 to
  // 30000, but no character is told of an extra life.
  AddPoints(20000, 0);
  EXPECT_EQ(r->lives.get(), 9u);
  EXPECT_EQ(r->bonusProgress.get(), 0u);
  EXPECT_EQ(r->bonusThreshold.get(), 30000u);
  EXPECT_TRUE(CallsOf("PC").empty());
  // With eight lives there is room again. Progress is 0, so 30000 points exactly meet the moved
  // threshold and give the ninth life.
  r->lives = 8;
  AddPoints(30000, 0);
  EXPECT_EQ(r->lives.get(), 9u);
}

TEST_F(CentralManagerScoringTest, InModeFourTheFirstTwoSlotsShareTheExtraLife) {
  const auto r0 = NewRecord(0);
  const auto r1 = NewRecord(1);
  const auto r2 = NewRecord(2);
  for (const auto& r : {r0, r1, r2}) r->lives = 2;
  m_->mode = 4;
  // Slot 2 crosses the threshold, yet the lives go to slots 0 and 1 while its own count stays at
  // 2. The ExtraLife call still goes to the character of the slot that scored.
  AddPoints(20000, 2);
  EXPECT_EQ(r0->lives.get(), 3u);
  EXPECT_EQ(r1->lives.get(), 3u);
  EXPECT_EQ(r2->lives.get(), 2u);
  EXPECT_EQ(calls_, (Calls{"PC2.ExtraLife"}));
}

TEST_F(CentralManagerScoringTest, AddLivesLeavesZeroLivesUntouchedByALoss) {
  struct Case {
    uint32_t lives;
    int32_t amount;
    uint32_t expected;
  };
  const auto r = NewRecord(0);
  // The first case guards the unsigned count: 0 - 1 would wrap to 4294967295, so a loss at zero
  // must leave zero. A gain from zero still works, and an amount of 0 changes nothing.
  for (const Case c : {Case{0, -1, 0}, Case{3, -1, 2}, Case{0, 2, 2}, Case{1, 0, 1}}) {
    SCOPED_TRACE(fmt::format("{} {:+}", c.lives, c.amount));
    r->lives = c.lives;
    script().Call(fn::CentralManager_AddLives, m_, 0, c.amount);
    EXPECT_EQ(r->lives.get(), c.expected);
  }
}

TEST_F(CentralManagerScoringTest, TheRoundGoalOnPoints) {
  struct Case {
    int32_t flags;
    int32_t mode;
    int32_t target;
    int32_t points;
    bool goal;
  };
  // With flags 0x7080 a target must be positive to count, so 0 and -5 never match although 500
  // exceeds both. Reaching the target exactly is enough: 500 against 500 wins, against 501 does
  // not. With flags 0x7000, mode 2 ignores the target and mode 7 honours it.
  const std::vector<Case> cases = {
      {0x7080, 2, 0, 500, false},    {0x7080, 2, -5, 500, false},  {0x7080, 2, 500, 500, true},
      {0x7080, 2, 501, 500, false},  {0x7000, 2, 100, 500, false}, {0x7000, 7, 500, 500, true},
      {0x7000, 7, 600, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("flags {:X} mode {} target {}", c.flags, c.mode, c.target));
    calls_.clear();
    // A new record per case starts the score from zero, so the points of earlier cases cannot push
    // a later one over its target.
    NewRecord(0);
    m_->flags = c.flags;
    m_->mode = c.mode;
    m_->scoreTarget = c.target;
    AddPoints(c.points, 0);
    EXPECT_EQ(CallsOf("GoalReached").size(), c.goal ? 1u : 0u);
  }
}

TEST_F(CentralManagerScoringTest, TheFirstPlayerEarnsAnAwardAtOneHundredThousandInModeOne) {
  NewRecord(0)->score = 99000;
  NewRecord(1)->score = 99000;
  m_->mode = 1;
  // 99000 + 500 = 99500 stays below the mark. The next two calls give 100000 and 100500, and both
  // award: nothing here remembers that the award was already given.
  AddPoints(500, 0);
  EXPECT_TRUE(CallsOf("Award").empty());
  AddPoints(500, 0);
  AddPoints(500, 0);
  AddPoints(5000, 1);  // the second player earns none
  EXPECT_EQ(CallsOf("Award"), (Calls{"Award(0)", "Award(0)"}));
}

TEST_F(CentralManagerScoringTest, BestAndHighScoresFollowTheBestPlayer) {
  NewRecord(0);
  NewRecord(1);
  m_->mode = 2;
  m_->highScore = 3000;
  // 1000 and then 2500 raise the best round score to 2500 but leave the stored high score of 3000
  // alone. The next 1000 takes slot 1 to 3500, which passes both.
  AddPoints(1000, 0);
  AddPoints(2500, 1);
  EXPECT_EQ(m_->bestRoundScore.get(), 2500u);
  EXPECT_EQ(m_->highScore.get(), 3000u);
  AddPoints(1000, 1);
  EXPECT_EQ(m_->highScore.get(), 3500u);
  // The player drops to 500, but a subtraction lowers neither the high score nor the best score.
  SubtractPoints(3000, 1);
  EXPECT_EQ(m_->highScore.get(), 3500u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetHighScore, m_), 3500u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetBestScore, m_), 3500u);
}

TEST_F(CentralManagerScoringTest, SubtractingMoreThanTheScoreStopsAtZero) {
  const auto r = NewRecord(0);
  m_->mode = 2;
  r->score = 150;
  SubtractPoints(100, 0);
  EXPECT_EQ(r->score.get(), 50u);
  // 50 - 100 would wrap to 4294967246 in the unsigned score, far above the high score of 1000000
  // checked below, so the result is held at 0.
  SubtractPoints(100, 0);
  EXPECT_EQ(r->score.get(), 0u);
  // No wrapped score counts as a high score at the next points.
  AddPoints(10, 0);
  EXPECT_EQ(r->score.get(), 10u);
  EXPECT_EQ(m_->highScore.get(), 1000000u);
}

TEST_F(CentralManagerScoringTest, AnUnlockEntryIsOfferedEveryNewScore) {
  NewRecord(0);
  m_->scoreUnlock = NewUnlockEntry();
  m_->scoreTarget = 1200;
  m_->mode = 2;
  // The entry receives the target and the new total, not the points added. It is called at 700,
  // below the target of 1200, as well as at 1400, so the comparison is left to the entry.
  AddPoints(700, 0);
  AddPoints(700, 0);
  EXPECT_EQ(CallsOf("Unlock"),
            (Calls{"Unlock.MarkAndNotify(1200,700)", "Unlock.MarkAndNotify(1200,1400)"}));
}

TEST_F(CentralManagerScoringTest, TransferPointsOnlyInModesZeroAndSix) {
  struct Case {
    int32_t mode;
    int32_t loser;
    std::vector<uint32_t> scores;
  };
  // Player numbers count from one here: the 2 passed below credits slot 1, and loser 3 takes 100
  // from slot 2. Loser 0 means nobody pays, so slot 1 gains 100 without a matching loss. Mode 2
  // moves nothing.
  const std::vector<Case> cases = {
      {0, 0, {1000, 1100, 1000}}, {6, 3, {1000, 1100, 900}}, {2, 3, {1000, 1000, 1000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} loser {}", c.mode, c.loser));
    for (int32_t i = 0; i < 3; ++i) NewRecord(i, false)->score = 1000;
    m_->mode = c.mode;
    script().Call(fn::CentralManager_TransferPoints, m_, 2, c.loser);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(RecordOf(i)->score.get(), c.scores[i]) << i;
  }
}

TEST_F(CentralManagerScoringTest, RecordAccessorsTolerateAMissingRecord) {
  // Slot 2 has no record yet. The getters answer 0 and the three setters after them do nothing,
  // without raising.
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetScore, m_, 2), 0u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetLives, m_, 2), 0u);
  script().Call(fn::CentralManager_ClearScore, m_, 2);
  script().Call(fn::CentralManager_SetLives, m_, 2, 5);
  script().Call(fn::CentralManager_AddLives, m_, 2, 1);

  // Passing false creates the record without a character object, which these accessors do not
  // need.
  const auto r = NewRecord(2, false);
  r->score = 70;
  script().Call(fn::CentralManager_SetLives, m_, 2, 5);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetLives, m_, 2), 5u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetScore, m_, 2), 70u);
  script().Call(fn::CentralManager_ClearScore, m_, 2);
  EXPECT_EQ(r->score.get(), 0u);
  script().Call(fn::CentralManager_SetPlayerFloatValue, m_, 2, 7.25f);
  EXPECT_EQ(r->floatValue.get(), 7.25f);

  // Unlike the accessors above, SetPlayerFloatValue and AddPoints do not tolerate an empty slot
  // and raise a null reference.
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::CentralManager_SetPlayerFloatValue, m_, 1, 1.0f); }),
            ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { AddPoints(10, 1); }), ExceptionKind::kNullReference);
  // The tolerance covers an empty slot, not a bad index: 4 and -1 fall just outside slots 0 to 3
  // and raise even from GetScore.
  for (const int32_t slot : {4, -1}) {
    EXPECT_EQ(RaisedKind([&] { script().Call<uint32_t>(fn::CentralManager_GetScore, m_, slot); }),
              ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(RaisedKind([&] { AddPoints(10, slot); }), ExceptionKind::kIndexOutOfRange);
  }
}

// --- Collectibles ---

TEST_F(CentralManagerScoringTest, CollectingTheLastItemReachesTheGoal) {
  struct Case {
    int32_t mode;
    std::vector<size_t> goals;  // goal calls after each of four items
    std::vector<size_t> ends;   // mode-5 completions (the game ends)
  };
  // The counts are cumulative. With three items registered, mode 2 fires on the third and not on
  // the fourth, so the test is equality rather than "at least". Mode 4 fires on the second item
  // and again on the third. Mode 5 ends the game instead of reporting a goal.
  const std::vector<Case> cases = {
      {2, {0, 0, 1, 1}, {0, 0, 0, 0}},
      {4, {0, 1, 2, 2}, {0, 0, 0, 0}},
      {5, {0, 0, 0, 0}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    calls_.clear();
    NewRecord(0);
    m_->mode = c.mode;
    // The same manager serves every case, so both counters go back to zero before three more items
    // are registered.
    m_->collectedCount = 0;
    m_->collectibleCount = 0;
    RegisterCollectibles(3);
    for (size_t i = 0; i < 4; ++i) {
      Collect(0);
      EXPECT_EQ(CallsOf("GoalReached").size(), c.goals[i]) << i;
      EXPECT_EQ(CallsOf("EndGame").size(), c.ends[i]) << i;
    }
  }
}

TEST_F(CentralManagerScoringTest, ItemsGivePointsExceptInModesTwoAndFive) {
  for (const int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(mode);
    const auto r = NewRecord(0);
    m_->mode = mode;
    // The collected count is not reset between modes. Eight passes bring it to 8 at most, which
    // keeps it below 10 and clear of the completion checks.
    m_->collectibleCount = 10;
    Collect(0);
    EXPECT_EQ(r->score.get(), (mode == 2 || mode == 5) ? 0u : 500u);
  }
}

TEST_F(CentralManagerScoringTest, CollectItemLogsAndTracksTheMostCollected) {
  NewRecord(0);
  NewRecord(1);
  m_->mode = 3;
  RegisterCollectibles(5);
  // collected_ holds what each slot's character reports as its own count, separate from the
  // manager's total in collectedCount.
  collected_[1] = 2;
  Collect(1);
  // Slot 0 reports 1, less than the 2 already seen, so mostCollected must stay at 2.
  collected_[0] = 1;
  Collect(0);
  EXPECT_EQ(CallsOf("Log"), (Calls{"Log(CentralManager: collectibles 5)",
                                   "Log(CentralManager: collected 1)",
                                   "Log(CentralManager: collectibles 5)",
                                   "Log(CentralManager: collected 2)"}));
  EXPECT_EQ(m_->mostCollected.get(), 2u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetMostCollected, m_), 2u);
  // This total is the manager's own counter, one per Collect call, and not the sum of the
  // characters' counts, which would be 3.
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetCollectedTotal, m_), 2u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetCollectibleCount, m_), 5u);
}

TEST_F(CentralManagerScoringTest, ModeZeroHandsTheCollectorItsTriggers) {
  NewRecord(2);
  m_->mode = 0;
  m_->collectibleCount = 9;
  Collect(2);
  // CountCollected attaches the triggers just as Collect does, hence two identical calls.
  script().Call(fn::CentralManager_CountCollected, m_, 2);
  EXPECT_EQ(CallsOf("AttachPlayerTriggers"),
            (Calls{"AttachPlayerTriggers(2)", "AttachPlayerTriggers(2)"}));
}

TEST_F(CentralManagerScoringTest, CountCollectedCountsWithoutPointsOrGoal) {
  const auto r = NewRecord(0);
  m_->mode = 2;
  RegisterCollectibles(3);
  // Three counts match the three registered items, yet no goal is reported: the completion check
  // belongs to CollectItem.
  script().Call(fn::CentralManager_CountCollected, m_, 0);
  script().Call(fn::CentralManager_CountCollected, m_, 0);
  script().Call(fn::CentralManager_CountCollected, m_, 0);
  EXPECT_EQ(m_->collectedCount.get(), 3u);
  EXPECT_TRUE(CallsOf("GoalReached").empty());
  // A later item compares the count that includes them: 4 is not 3.
  m_->collectedCount = 1;
  // From 1, this count makes 2 and the following Collect makes 3, equal to the number registered,
  // so the goal fires. The score stays 0 because items give no points in mode 2.
  script().Call(fn::CentralManager_CountCollected, m_, 0);
  Collect(0);
  EXPECT_EQ(CallsOf("GoalReached").size(), 1u);
  EXPECT_EQ(r->score.get(), 0u);
}

TEST_F(CentralManagerScoringTest, AChallengeIsWonOnceEnoughItemsAreCollected) {
  NewRecord(0);
  m_->mode = 2;
  m_->flags = 0x7080;
  m_->scoreTarget = 2;
  RegisterCollectibles(2);
  Collect(0);
  EXPECT_TRUE(CallsOf("GoalReached").empty());
  Collect(0);  // both the challenge target and the last item
  // The target check and the last-item check run independently, so one item that satisfies both
  // reports the goal twice.
  EXPECT_EQ(CallsOf("GoalReached").size(), 2u);
}

TEST_F(CentralManagerScoringTest, CollectItemNeedsTheRecordAndItsObject) {
  m_->collectibleCount = 3;
  EXPECT_EQ(RaisedKind([&] { Collect(0); }), ExceptionKind::kNullReference);
  // A record alone is not enough. Without a character object, CollectItem still raises a null
  // reference.
  NewRecord(1, false);
  EXPECT_EQ(RaisedKind([&] { Collect(1); }), ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { Collect(4); }), ExceptionKind::kIndexOutOfRange);
}

TEST_F(CentralManagerScoringTest, ResetCollectiblesResetsEachInOrder) {
  RegisterCollectibles(3);
  // This object goes through the general registration, so it must receive no RoundReset call and
  // must not appear in the counted list.
  RegisterRoundObject(NewRoundObject("R"));  // not a collectible
  m_->collectedCount = 2;
  script().Call(fn::CentralManager_ResetCollectibles, m_);
  EXPECT_EQ(calls_, (Calls{"C0:RoundReset", "C1:RoundReset", "C2:RoundReset"}));
  EXPECT_EQ(m_->collectedCount.get(), 0u);
  // The reset clears the progress but keeps the registrations, so the same three objects can be
  // collected again.
  EXPECT_EQ(managed::ListCount(ManagerStatics()->countedRoundObjects), 3);
}

TEST_F(CentralManagerScoringTest, GetCollectedCountAsksTheCharacter) {
  NewRecord(0);
  NewRecord(1, false);
  const auto r2 = NewRecord(2, false);
  // A real object that lacks the PlayerCharacter component, to separate that case from a missing
  // object.
  r2->characterObject = gref<Object>(eng().scene().CreateGameObject("NoCharacter")->wrapper);
  collected_[0] = 6;
  const auto count = [&](int32_t slot) {
    return script().Call<int32_t>(fn::CentralManager_GetCollectedCount, m_, slot);
  };
  EXPECT_EQ(count(0), 6);
  EXPECT_EQ(count(1), 0);  // no character object
  EXPECT_EQ(count(2), 0);  // no PlayerCharacter on the object
  EXPECT_EQ(count(3), 0);  // no record
  EXPECT_EQ(RaisedKind([&] { count(4); }), ExceptionKind::kIndexOutOfRange);
}

// --- Time limit ---

TEST_F(CentralManagerScoringTest, TimeAboveTheThresholdIsOnlyStored) {
  SetTime(12.5f);
  EXPECT_EQ(m_->timeRemaining.get(), 12.5f);
  EXPECT_EQ(script().Call<float>(fn::CentralManager_GetTimeRemaining, m_), 12.5f);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(CentralManagerScoringTest, OutOfTimeTellsTheTimedPlayersCharacterEachTime) {
  NewRecord(0);
  NewRecord(2);
  m_->timedPlayer = 2;
  m_->timeRemaining = 0.5f;
  // Zero already counts as out of time. Neither 0 nor -0.25 is stored, so timeRemaining keeps 0.5,
  // and the sound and the notification repeat on every such call.
  SetTime(0.0f);
  SetTime(-0.25f);
  EXPECT_EQ(calls_, (Calls{"Sound.PlayEffectAt(34,0,0,0)", "PC2.NotifyManager",
                           "Sound.PlayEffectAt(34,0,0,0)", "PC2.NotifyManager"}));
  EXPECT_EQ(m_->timeRemaining.get(), 0.5f);
}

TEST_F(CentralManagerScoringTest, OutOfTimeInAChallengeIsWonOrLost) {
  struct Case {
    int32_t mode;
    uint32_t score;
    const char* outcome;
    float stored;
  };
  // Mode 6 loses even with 5000 points against a target of 1200. Mode 3 depends on the score: 1199
  // loses and 1200 wins. Mode 5 wins with no points at all. A loss leaves timeRemaining at 0.5,
  // while a win leaves it at -1.
  const std::vector<Case> cases = {
      {6, 5000, "TimeOut", 0.5f},
      {3, 1199, "TimeOut", 0.5f},
      {3, 1200, "GoalReached", -1.0f},
      {5, 0, "GoalReached", -1.0f},
  };
  const auto r0 = NewRecord(0);
  m_->scoreTarget = 1200;
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} score {}", c.mode, c.score));
    calls_.clear();
    m_->flags = 0x7080;
    m_->mode = c.mode;
    // Restored for each case, because a winning case changes it and the losing cases are
    // recognised by finding it untouched.
    m_->timeRemaining = 0.5f;
    r0->score = c.score;
    SetTime(-1.0f);
    EXPECT_EQ(calls_, (Calls{"Sound.PlayEffectAt(34,0,0,0)", c.outcome}));
    EXPECT_EQ(m_->timeRemaining.get(), c.stored);
  }
}

TEST_F(CentralManagerScoringTest, OutOfTimeNeedsTheRecordsItReads) {
  // No record exists in any slot, so the ordinary path fails when it looks up the timed player.
  m_->timedPlayer = 1;
  EXPECT_EQ(RaisedKind([&] { SetTime(0.0f); }), ExceptionKind::kNullReference);
  // With the challenge flags set, mode 2 has to read a record as well and raises the same way.
  m_->flags = 0x7080;
  m_->mode = 2;
  EXPECT_EQ(RaisedKind([&] { SetTime(0.0f); }), ExceptionKind::kNullReference);
}

// --- Value accessors ---

TEST_F(CentralManagerScoringTest, AccessorsReadAndWriteTheirFields) {
  script().Call(fn::CentralManager_SetMode, m_, 6);
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetMode, m_), 6);
  // A value with the top bit set shows that the setting survives the round trip as a full unsigned
  // 32-bit number.
  script().Call(fn::CentralManager_SetSettingA, m_, 0xFFFFFFF0u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetSettingA, m_), 0xFFFFFFF0u);
  script().Call(fn::CentralManager_SetSwitchA, m_, true);
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_GetSwitchA, m_));
  script().Call(fn::CentralManager_SetSwitchA, m_, false);
  EXPECT_FALSE(script().Call<bool>(fn::CentralManager_GetSwitchA, m_));
  m_->levelCounter = 9;
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetLevelCounter, m_), 9);

  const uint32_t base = m_.address;
  // A marker placed right after the two floats at 0xE4 and 0xE8. SetVectorA must write those eight
  // bytes and leave the word at 0xEC alone.
  script().Write<uint32_t>(base + 0xEC, 0x12345678u);
  script().Call(fn::CentralManager_SetVectorA, m_, 1.5f, -2.0f);
  EXPECT_EQ(script().Read<float>(base + 0xE4), 1.5f);
  EXPECT_EQ(script().Read<float>(base + 0xE8), -2.0f);
  EXPECT_EQ(script().Read<uint32_t>(base + 0xEC), 0x12345678u);
}

TEST_F(CentralManagerScoringTest, AChallengeKeepsItsTimeLimitAndStartLives) {
  m_->flags = 0x7000;
  script().Call(fn::CentralManager_SetTimeLimit, m_, 60u);
  script().Call(fn::CentralManager_SetStartLives, m_, 3u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetTimeLimit, m_), 60u);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetStartLives, m_), 3u);
  // Adding bit 0x80 makes the next two setters silently keep the old values, 60 and 3. SetSettingA
  // is not covered by this lock and still writes its 4.
  m_->flags = 0x7080;
  script().Call(fn::CentralManager_SetTimeLimit, m_, 20u);
  script().Call(fn::CentralManager_SetStartLives, m_, 1u);
  script().Call(fn::CentralManager_SetSettingA, m_, 4u);
  EXPECT_EQ(m_->timeLimit.get(), 60u);
  EXPECT_EQ(m_->startLives.get(), 3u);
  EXPECT_EQ(m_->settingA.get(), 4u);
}

}  // namespace
}  // namespace game_test
