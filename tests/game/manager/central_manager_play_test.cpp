// CentralManager's round completion, next round and start of play, and its time factor and
// per-player time and lives, through their guest addresses.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_play_fixture.h"
#include "triggers/completion_counter.h"
#include "player/managed/delegate.h"
#include "manager/player_record.h"

namespace game_test {
namespace {

using managed::ExceptionKind;
using Calls = std::vector<std::string>;

// Runs the manager's round cycle through its script entries and compares what it tells its
// collaborators, logged as strings in calls_, with its fields. CompleteRound sets state 0 and
// advances the stage, NextRound prepares the objects, and StartPlay sets state 1; Proceed picks
// between the last two. Mode, flags, player count and the completion counter decide where the
// cycle wraps, ends the game or settles a challenge. Since calls_ keeps growing, a test clears it
// before checking a later phase alone.
class CentralManagerPlayTest : public PlayFixture {
 protected:
  void CompleteRound() { Run(fn::CentralManager_CompleteRound); }
  void NextRound() { Run(fn::CentralManager_NextRound); }
};

// --- Round completion ---

TEST_F(CentralManagerPlayTest, CompleteRoundStopsPlayAndTellsTheRoundObjects) {
  RegisterRoundObject(NewRoundObject("A"));
  RegisterRoundObject(NewRoundObject("B"));
  RegisterCounted(NewRoundObject("C"));  // collectibles are not told of a completed round
  m_->mode = 2;
  m_->gameState = 1;
  m_->collectedCount = 7;
  m_->roundStage = 1;
  m_->levelCounter = 4;
  CompleteRound();
  // The order matters: the state is already 0 when the first round object hears of the completion.
  EXPECT_EQ(calls_, (Calls{"SetGameState(0)", "ShowEffectAt(1,3,1)", "A:RoundComplete",
                           "B:RoundComplete"}));
  EXPECT_EQ(m_->timeFactor.get(), 0.5f);
  EXPECT_EQ(m_->collectedCount.get(), 0u);
  // Stage and level counter each rise by one (1 to 2, 4 to 5), while the collected count starts
  // again from zero.
  EXPECT_EQ(m_->roundStage.get(), 2);
  EXPECT_EQ(m_->levelCounter.get(), 5);
}

TEST_F(CentralManagerPlayTest, ModeFourCyclesThroughThreeRounds) {
  RegisterRoundObject(NewRoundObject("A"));
  m_->mode = 4;
  std::vector<int32_t> stages;
  for (int i = 0; i < 3; ++i) {
    CompleteRound();
    stages.push_back(m_->roundStage);
  }
  // The stage wraps after the third round, but the level counter runs on to 3 because it counts
  // completed rounds and is not tied to the cycle.
  EXPECT_EQ(stages, (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(m_->levelCounter.get(), 3);
  EXPECT_EQ(CallsOf("A:").size(), 3u);
}

TEST_F(CentralManagerPlayTest, TheFifthRoundClosesTheCycleAndAwardsOnlyModeOneOutsideAChallenge) {
  struct Case {
    int32_t mode;
    int32_t flags;
    bool award;
  };
  // The second case differs from the first only in bit 0x80, which marks a challenge; the third
  // differs only in mode. So each condition for the award is tested by itself.
  for (const Case c : {Case{1, 0x7000, true}, Case{1, 0x7080, false}, Case{3, 0x7000, false}}) {
    SCOPED_TRACE(fmt::format("mode {} flags {:X}", c.mode, c.flags));
    calls_.clear();
    m_->mode = c.mode;
    m_->flags = c.flags;
    m_->roundStage = 0;
    // Four rounds bring the stage from 0 to 4 with no award yet. The fifth wraps it to 0, and that
    // wrap is the moment of the award.
    for (int i = 0; i < 4; ++i) CompleteRound();
    EXPECT_EQ(m_->roundStage.get(), 4);
    EXPECT_TRUE(CallsOf("Award").empty());
    CompleteRound();
    EXPECT_EQ(m_->roundStage.get(), 0);
    EXPECT_EQ(CallsOf("Award"), c.award ? Calls{"Award(7)"} : Calls{});
  }
}

TEST_F(CentralManagerPlayTest, ModeSevenKeepsCountingAndTheNextRoundEndsTheGameAtTheLastStage) {
  RegisterRoundObject(NewRoundObject("A"));
  m_->mode = 7;
  m_->completionCounter = gref<CompletionCounter>(NewCompletionCounter(3));
  // Six rounds pass both the usual wrap at five and the counter's three stages, showing that mode
  // 7 does neither check on completion.
  for (int i = 0; i < 6; ++i) CompleteRound();
  EXPECT_EQ(m_->roundStage.get(), 6);
  EXPECT_TRUE(CallsOf("EndGame").empty());

  // Stage 2 is still below the counter's three stages, so NextRound prepares a round; at stage 3,
  // set further down, it ends the game instead.
  m_->roundStage = 2;
  calls_.clear();
  NextRound();
  EXPECT_EQ(CallsOf("Counter.ApplyAgain").size(), 1u);
  EXPECT_EQ(CallsOf("A:NextRound").size(), 1u);

  m_->roundStage = 3;
  calls_.clear();
  NextRound();
  EXPECT_EQ(calls_, (Calls{"ShowEffectAt(1,3,1,0.5)", "EndGame"}));
}

TEST_F(CentralManagerPlayTest, ModeSixEndsTheGameWhenTheStagesAreUsedUp) {
  RegisterRoundObject(NewRoundObject("A"));
  m_->mode = 6;
  m_->completionCounter = gref<CompletionCounter>(NewCompletionCounter(3));
  // Two completions give stages 1 and 2, both below three, so the round object is told. The third
  // reaches 3 and brings EndGame in place of the notification.
  CompleteRound();
  CompleteRound();
  EXPECT_EQ(CallsOf("A:RoundComplete").size(), 2u);
  calls_.clear();
  CompleteRound();
  EXPECT_EQ(calls_, (Calls{"SetGameState(0)", "ShowEffectAt(1,3,1)", "EndGame"}));
  EXPECT_EQ(m_->roundStage.get(), 3);

  // Without a counter the rounds go on.
  m_->completionCounter = gref<CompletionCounter>(0u);
  calls_.clear();
  CompleteRound();
  EXPECT_EQ(CallsOf("A:RoundComplete").size(), 1u);
}

TEST_F(CentralManagerPlayTest, AnUnlockEntryRoundEndsTheGameOnceAndKeepsTheStage) {
  struct Case {
    int32_t mode;
    bool entry_ends_it;
    Calls calls;
  };
  // None of the lists contains A:RoundComplete, because a round with an unlock entry ends the game
  // instead of going on. Mode 2 does not ask the entry; mode 6 does, and calls EndGame itself only
  // if the entry answers no.
  const std::vector<Case> cases = {
      {2, false, {"SetGameState(0)", "ShowEffectAt(1,3,1)", "EndGame"}},
      {6, false, {"SetGameState(0)", "ShowEffectAt(1,3,1)", "Unlock.CheckSecond", "EndGame"}},
      {6, true, {"SetGameState(0)", "ShowEffectAt(1,3,1)", "Unlock.CheckSecond"}},
  };
  RegisterRoundObject(NewRoundObject("A"));
  m_->scoreUnlock = NewUnlockEntry();
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} entry {}", c.mode, c.entry_ends_it));
    calls_.clear();
    m_->mode = c.mode;
    // The answer that the entry's CheckSecond gives; true means that the entry has taken care of
    // the end, so a second EndGame would be wrong.
    check_second_ = c.entry_ends_it;
    m_->roundStage = 2;
    m_->levelCounter = 5;
    m_->collectedCount = 3;
    CompleteRound();
    EXPECT_EQ(calls_, c.calls);
    // The stage stays at 2, yet the level counter and the collected count are updated as for an
    // ordinary round.
    EXPECT_EQ(m_->roundStage.get(), 2);
    EXPECT_EQ(m_->levelCounter.get(), 6);
    EXPECT_EQ(m_->collectedCount.get(), 0u);
  }
}

TEST_F(CentralManagerPlayTest, ANotificationThatRaisesEndsTheWalk) {
  for (const char* name : {"A", "B", "C"}) RegisterRoundObject(NewRoundObject(name));
  raise_on_ = "B:RoundComplete";
  m_->mode = 2;
  EXPECT_EQ(RaisedKind([&] { CompleteRound(); }), ExceptionKind::kInvalidOperation);
  // One call from A and one from B: B is logged before it raises, and C is not reached.
  EXPECT_EQ(CallsOf("A:").size() + CallsOf("B:").size(), 2u);
  EXPECT_TRUE(CallsOf("C:").empty());
  EXPECT_EQ(m_->levelCounter.get(), 1);  // what was done before stays done
  // The list is free again: the next walk visits every object.
  raise_on_.clear();
  calls_.clear();
  CompleteRound();
  EXPECT_EQ(CallsOf("C:RoundComplete").size(), 1u);
}

// --- Next round ---

TEST_F(CentralManagerPlayTest, NextRoundPreparesTriggersCollectorCharactersAndRoundObjects) {
  const uint32_t t1 = script().NewObject("TwoStateTrigger");
  const uint32_t t2 = script().NewObject("TwoStateTrigger");
  managed::ListAdd(ManagerStatics()->twoStateTriggers, t1);
  managed::ListAdd(ManagerStatics()->twoStateTriggers, t2);
  RegisterRoundObject(NewRoundObject("A"));
  RegisterCounted(NewRoundObject("C"));
  NewRecord(0);
  // Slot 1 is left without a record, so the walk has to pass over a gap as well as over a record
  // without an object.
  NewRecord(2);
  NewRecord(3, /*with_player=*/false);  // no object: skipped
  m_->mode = 0;
  // Keeps the test out of scene seven (0x7000), where the collector is not refreshed.
  m_->flags = 0x3000;
  m_->playerCount = 3;
  m_->timeRemaining = 4.0f;
  NextRound();
  const Calls expected = {"ShowEffectAt(1,3,1,0.5)",
                          fmt::format("Trigger.Reset({:X})", t1),
                          fmt::format("Trigger.Reset({:X})", t2),
                          "Collector.Refresh",
                          "PC0.NextRound",
                          "PC2.NextRound",
                          "A:NextRound",
                          "C:NextRound"};
  // Comparing the whole list fixes the order: triggers, collector, characters by slot, then round
  // objects. The collectible C is told here, although a completed round does not notify it.
  EXPECT_EQ(calls_, expected);
  EXPECT_EQ(m_->timeFactor.get(), 1.0f);
  EXPECT_EQ(m_->timeRemaining.get(), 4.0f);  // several players, no round timer
}

TEST_F(CentralManagerPlayTest, TheRoundTimerIsSetForOnePlayerOrWithFlag100) {
  struct Case {
    int32_t players;
    int32_t flags;
    float expected;
  };
  // One player gets the limit of 45. Two players without bit 0x100 keep the 3 seconds they had,
  // and four players with the bit get 45 again.
  for (const Case c : {Case{1, 0x7000, 45.0f}, Case{2, 0x7000, 3.0f}, Case{4, 0x7100, 45.0f}}) {
    SCOPED_TRACE(fmt::format("players {} flags {:X}", c.players, c.flags));
    m_->playerCount = c.players;
    m_->flags = c.flags;
    m_->mode = 2;
    m_->timeLimit = 45;
    m_->timeRemaining = 3.0f;
    NextRound();
    EXPECT_EQ(m_->timeRemaining.get(), c.expected);
  }
}

TEST_F(CentralManagerPlayTest, NextRoundSkipsTheCollectorInModesFiveAndSixAndInSceneSeven) {
  struct Case {
    int32_t mode;
    int32_t flags;
  };
  // Modes 5 and 6 run in scene three, so only the mode can cause the skip; mode 2 runs in scene
  // seven, so only the scene can.
  for (const Case c : {Case{5, 0x3000}, Case{6, 0x3000}, Case{2, 0x7000}}) {
    SCOPED_TRACE(c.mode);
    calls_.clear();
    m_->mode = c.mode;
    m_->flags = c.flags;
    if (c.mode == 6) m_->completionCounter = gref<CompletionCounter>(NewCompletionCounter(3));
    NextRound();
    EXPECT_TRUE(CallsOf("Collector").empty());
  }
}

TEST_F(CentralManagerPlayTest, ModeFiveGivesStartLivesToPresentActivePlayersOnly) {
  const auto r0 = NewRecord(0);
  const auto r1 = NewRecord(1);
  const auto r2 = NewRecord(2);
  SetActive(r1->characterObject.get().address, false);
  // A starting value other than startLives tells a record that was refilled (4) from one left
  // alone (1).
  for (const auto& r : {r0, r1, r2}) r->lives = 1;
  m_->mode = 5;
  m_->playerCount = 3;
  m_->startLives = 4;
  NextRound();
  EXPECT_EQ(r0->lives.get(), 4u);
  EXPECT_EQ(r1->lives.get(), 1u);  // switched off: keeps its lives
  EXPECT_EQ(r2->lives.get(), 4u);
  // A switched-off character still exists and is told of the next round.
  EXPECT_EQ(CallsOf("PC").size(), 3u);
}

TEST_F(CentralManagerPlayTest, AChallengeIsSettledWithoutPreparingARound) {
  struct Case {
    int32_t mode;
    uint32_t score;
    bool won;
  };
  RegisterRoundObject(NewRoundObject("A"));
  const auto r0 = NewRecord(0);
  m_->scoreTarget = 1200;
  m_->playerCount = 1;
  m_->timeLimit = 45;
  // The target is 1200 and reaching it is enough: in mode 2 a score of 1200 wins and 1199 loses.
  // Modes 5 and 6 win even with a score of 0.
  for (const Case c : {Case{5, 0, true}, Case{2, 1200, true}, Case{6, 0, true},
                       Case{2, 1199, false}, Case{3, 5000, true}}) {
    SCOPED_TRACE(fmt::format("mode {} score {}", c.mode, c.score));
    calls_.clear();
    m_->mode = c.mode;
    m_->flags = 0x7080;
    m_->timeRemaining = 2.0f;
    r0->score = c.score;
    NextRound();
    // A won challenge makes player 0 the timed player before ending the game, while a lost one
    // goes through TimeOut.
    const Calls settled = c.won ? Calls{"SetTimedPlayer(0)", "EndGame"} : Calls{"TimeOut"};
    Calls expected = {"ShowEffectAt(1,3,1,0.5)"};
    expected.insert(expected.end(), settled.begin(), settled.end());
    // The exact list also shows that object A gets no NextRound, since settling replaces the
    // preparation of a round.
    EXPECT_EQ(calls_, expected);
    EXPECT_EQ(m_->timeRemaining.get(), 2.0f);  // the round timer is not set
  }
}

TEST_F(CentralManagerPlayTest, AChallengeNeedsTheFirstRecordOutsideModeFive) {
  m_->mode = 2;
  m_->flags = 0x7080;
  // No record was created, so mode 2 fails on reading the score. Mode 5 does not need one and
  // settles the challenge.
  EXPECT_EQ(RaisedKind([&] { NextRound(); }), ExceptionKind::kNullReference);
  m_->mode = 5;
  NextRound();
  // A single EndGame in the whole log means that the failed call before it had not ended the game.
  EXPECT_EQ(CallsOf("EndGame").size(), 1u);
}

// --- Start of play ---

TEST_F(CentralManagerPlayTest, StartPlayClearsInputThenPutsTheRoundInPlay) {
  RegisterRoundObject(NewRoundObject("A"));
  RegisterRoundObject(NewRoundObject("B"));
  const auto unlock = NewUnlockEntry();
  // Both flags are set so that the checks can tell them apart: starting play clears achieved and
  // must leave newlyUnlocked alone.
  unlock->achieved = true;
  unlock->newlyUnlocked = true;
  m_->scoreUnlock = unlock;
  Run(fn::CentralManager_StartPlay);
  // Buttons are cleared first and state 1 comes last, after the round objects have heard of the
  // start.
  EXPECT_EQ(calls_, (Calls{"Input.ClearButtons", "ShowEffectAt(1,1.5,1)", "EnsureLoadedComponent",
                           "A:PlayStart", "B:PlayStart", "SetGameState(1)"}));
  EXPECT_FALSE(static_cast<bool>(unlock->achieved));
  EXPECT_TRUE(static_cast<bool>(unlock->newlyUnlocked));
  EXPECT_EQ(m_->gameState.get(), 1);
}

TEST_F(CentralManagerPlayTest, CompleteNextAndStartFollowOneAnother) {
  RegisterRoundObject(NewRoundObject("A"));
  NewRecord(0);
  m_->mode = 4;
  m_->playerCount = 1;
  m_->timeLimit = 30;
  m_->flags = 0x3000;
  Run(fn::CentralManager_StartPlay);
  EXPECT_EQ(m_->gameState.get(), 1);
  CompleteRound();
  EXPECT_EQ(m_->gameState.get(), 0);
  NextRound();
  // Preparing the next round does not resume play; the state remains 0 until StartPlay runs again.
  EXPECT_EQ(m_->gameState.get(), 0);
  EXPECT_EQ(m_->timeFactor.get(), 1.0f);  // the round end's factor (0.5) is undone
  EXPECT_EQ(m_->timeRemaining.get(), 30.0f);
  Run(fn::CentralManager_StartPlay);
  EXPECT_EQ(m_->gameState.get(), 1);
  EXPECT_EQ(CallsOf("A:"),
            (Calls{"A:PlayStart", "A:RoundComplete", "A:NextRound", "A:PlayStart"}));
}

TEST_F(CentralManagerPlayTest, ARoundOfFourPlayersFromStartToTimeOut) {
  RegisterRoundObject(NewRoundObject("A"));
  std::vector<gref<PlayerRecord>> records;
  for (int32_t i = 0; i < 4; ++i) {
    records.push_back(NewRecord(i));
    records.back()->lives = 3;
  }
  // These three registrations set the number of items that completes the round, which is why the
  // third CollectItem below does it.
  for (int i = 0; i < 3; ++i) {
    script().Call(fn::CentralManager_RegisterCollectible, m_,
                  NewRoundObject(fmt::format("C{}", i)));
  }
  m_->mode = 3;
  m_->flags = 0x3000;
  m_->timedPlayer = 2;

  Run(fn::CentralManager_StartPlay);
  EXPECT_EQ(m_->gameState.get(), 1);

  // Points past the first two extra-life thresholds.
  script().Call(fn::CentralManager_AddPoints, m_, 20000, 1);
  // 20000 + 30000 = 50000 points bring two extra lives, so player 1 goes from 3 to 5.
  script().Call(fn::CentralManager_AddPoints, m_, 30000, 1);
  EXPECT_EQ(records[1]->lives.get(), 5u);
  EXPECT_EQ(records[1]->bonusThreshold.get(), 40000u);
  EXPECT_EQ(CallsOf("PC1.ExtraLife").size(), 2u);

  // The last of three items completes the round.
  for (const int32_t player : {0, 2, 3}) script().Call(fn::CentralManager_CollectItem, m_, player);
  EXPECT_EQ(records[0]->score.get(), 500u);
  EXPECT_EQ(m_->gameState.get(), 0);
  EXPECT_EQ(m_->roundStage.get(), 1);
  EXPECT_EQ(m_->levelCounter.get(), 1);
  EXPECT_EQ(m_->collectedCount.get(), 0u);
  EXPECT_EQ(m_->highScore.get(), 1000000u);
  // The best total of the round is player 1's 50000, far above the 500 of an item.
  EXPECT_EQ(m_->bestRoundScore.get(), 50000u);

  calls_.clear();
  NextRound();
  EXPECT_EQ(CallsOf("PC"),
            (Calls{"PC0.NextRound", "PC1.NextRound", "PC2.NextRound", "PC3.NextRound"}));
  // The prefix "C" matches the collector as well as the collectibles, so this also checks that the
  // collector is refreshed before they are told.
  EXPECT_EQ(CallsOf("C"), (Calls{"Collector.Refresh", "C0:NextRound", "C1:NextRound",
                                 "C2:NextRound"}));
  Run(fn::CentralManager_StartPlay);
  EXPECT_EQ(m_->gameState.get(), 1);

  // The time runs out: the timed player's character is told.
  calls_.clear();
  // Setting the time to 0 is enough to trigger the time-out, without a frame step. It goes to PC2
  // because timedPlayer was set to 2 and has lasted through the next round.
  script().Call(fn::CentralManager_SetTimeRemaining, m_, 0.0f);
  EXPECT_EQ(calls_, (Calls{"Sound.PlayEffectAt(34,0,0,0)", "PC2.NotifyManager"}));
  EXPECT_EQ(CallsOf("A:"), Calls{});
}

// --- Proceed: the panel between two rounds and the count-in's end ---

// What came before a proceed.
enum class Before { kNothing, kCompletedRound, kNextRoundRun, kLastStage };

// One row of the proceed table: the settings, what happened beforehand, and what each of two
// proceeds in a row should cause.
struct ProceedCase {
  // Becomes part of the generated test's name, so it must be unique in the table and made of
  // letters and digits only.
  const char* name;
  int32_t mode;
  int32_t flags;
  Before before;
  Calls first;   // the round objects' notifications and the game's end of the first proceed
  Calls second;  // those of a second proceed (the next round's count-in ending)
};

// Also serves as a marker: the test expects state 1 after the first proceed exactly when the row's
// first outcome equals this list.
const Calls kPlay{"A:PlayStart"};

// Adds the table parameter to the play fixture, so that each row can use CompleteRound and
// NextRound to reach its starting point.
class CentralManagerProceedTest : public CentralManagerPlayTest,
                                  public ::testing::WithParamInterface<ProceedCase> {
 protected:
  // What the proceed told the round objects, and whether it ended the game.
  Calls Outcome() {
    // Filters out effects, sounds and state changes, then empties the log, so that each proceed is
    // judged only by what it caused itself.
    Calls seen;
    for (const std::string& call : calls_) {
      if (call.starts_with("A:") || call == "EndGame" || call == "TimeOut") seen.push_back(call);
    }
    calls_.clear();
    return seen;
  }
};

// A proceed follows a round completed while the game goes on with its next round (whose count-in
// then proceeds into play); otherwise it starts play.
TEST_P(CentralManagerProceedTest, ACompletedRoundGetsItsNextRoundElsePlayStarts) {
  const ProceedCase& c = GetParam();
  RegisterRoundObject(NewRoundObject("A"));
  m_->mode = c.mode;
  m_->flags = c.flags;
  // Modes 6 and 7 play the stages of their completion counter (three here).
  if (c.mode >= 6) m_->completionCounter = gref<CompletionCounter>(NewCompletionCounter(3));
  switch (c.before) {
    case Before::kNothing:
      break;
    case Before::kCompletedRound:
      CompleteRound();
      break;
    case Before::kNextRoundRun:
      CompleteRound();
      NextRound();
      break;
    case Before::kLastStage:
      // Completing from stage 2 gives 3, the counter's last stage. Mode 7 does not end the game at
      // that point, which leaves the end to the next round that the proceed starts.
      m_->roundStage = 2;
      CompleteRound();
      break;
  }
  // Drops the calls made while setting up, such as A:RoundComplete, which would otherwise count
  // towards the first proceed.
  calls_.clear();
  Run(fn::CentralManager_Proceed);
  EXPECT_EQ(Outcome(), c.first);
  EXPECT_EQ(m_->gameState.get(), c.first == kPlay ? 1 : 0);
  // After a proceed that prepared a round, this one must start play: the completed round has been
  // used up and may not bring a second NextRound.
  Run(fn::CentralManager_Proceed);
  EXPECT_EQ(Outcome(), c.second);
}

// The rows come in pairs that differ in one respect. The two challenge rows share mode and flags,
// so only the completed round before the proceed keeps play from starting; NextRoundAlreadyRun
// differs from CompletedRoundMode5 in that NextRound has run.
INSTANTIATE_TEST_SUITE_P(
    Rounds, CentralManagerProceedTest,
    ::testing::Values(
        ProceedCase{"LevelStart", 5, 0x7000, Before::kNothing, kPlay, kPlay},
        ProceedCase{"CompletedRoundMode5", 5, 0x7000, Before::kCompletedRound, {"A:NextRound"},
                    kPlay},
        ProceedCase{"CompletedRoundMode6", 6, 0x7000, Before::kCompletedRound, {"A:NextRound"},
                    kPlay},
        ProceedCase{"NextRoundAlreadyRun", 5, 0x7000, Before::kNextRoundRun, kPlay, kPlay},
        // The in-game menu has scheduled the challenge's next round: nothing more, no play.
        ProceedCase{"CompletedChallengeRound", 5, 0x7080, Before::kCompletedRound, {}, {}},
        ProceedCase{"ChallengeLevelStart", 5, 0x7080, Before::kNothing, kPlay, kPlay},
        // Mode 7 at its last stage: the next round ends the game and tells no count-in (so no
        // second proceed comes in play); it has spent the completed round.
        ProceedCase{"NextRoundEndsTheGame", 7, 0x7000, Before::kLastStage, {"EndGame"}, kPlay}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Time factor, per-player time and lives ---

TEST_F(CentralManagerPlayTest, TheTimeFactorTellsEveryHandlerEachTime) {
  std::vector<std::string> seen;
  const auto handler = [&](const char* name) {
    // The callback holds a reference to seen, so the handlers may only be called while this test's
    // vector exists.
    const uint32_t method = script().AddTypedDouble<void(float)>(
        [&seen, name](float v) { seen.push_back(fmt::format("{}:{}", name, v)); });
    return managed::NewDelegate(Slot(kClassValueChangedHandler), 0, method);
  };
  script().Call(fn::CentralManager_SetTimeFactor, m_, 0.75f);  // no handler: only stored
  EXPECT_EQ(script().Call<float>(fn::CentralManager_GetTimeFactor, m_), 0.75f);

  script().Call(fn::CentralManager_add_ValueChanged, m_, handler("h1"));
  script().Call(fn::CentralManager_add_ValueChanged, m_, handler("h2"));
  script().Call(fn::CentralManager_SetTimeFactor, m_, 0.0f);
  // The same value is set twice on purpose: the handlers are called again although nothing
  // changed, in the order in which they were added.
  script().Call(fn::CentralManager_SetTimeFactor, m_, 0.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"h1:0", "h2:0", "h1:0", "h2:0"}));
  EXPECT_EQ(script().Call<float>(fn::CentralManager_GetTimeFactor, m_), 0.0f);
}

TEST_F(CentralManagerPlayTest, TheTimeLeftIsAddedToThePlayersTotal) {
  const auto r = NewRecord(1);
  r->floatValue = 30.0f;
  m_->timeRemaining = 12.5f;
  script().Call(fn::CentralManager_AddTimeRemainingToPlayer, m_, 1);
  // 30 + 12.5 = 42.5, all exact in binary, so plain equality works. The time is copied to the
  // total and not used up, as the next check shows.
  EXPECT_EQ(r->floatValue.get(), 42.5f);
  EXPECT_EQ(m_->timeRemaining.get(), 12.5f);
}

TEST_F(CentralManagerPlayTest, PerSlotOperationsCheckTheSlot) {
  const auto r = NewRecord(2);
  m_->startLives = 3;
  script().Call(fn::CentralManager_ResetPlayerLives, m_, 2);
  EXPECT_EQ(r->lives.get(), 3u);
  // The record array has slots 0 to 3, so 4 is the first index past the end and -1 the first
  // before it.
  for (const int32_t slot : {4, -1}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(RaisedKind([&] { script().Call(fn::CentralManager_ResetPlayerLives, m_, slot); }),
              ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(
        RaisedKind([&] { script().Call(fn::CentralManager_AddTimeRemainingToPlayer, m_, slot); }),
        ExceptionKind::kIndexOutOfRange);
  }
  // A slot without a record is skipped: nothing raises, no other record changes.
  r->lives = 1;
  r->floatValue = 7.0f;
  m_->timeRemaining = 12.5f;
  for (const int32_t slot : {0, 1, 3}) {
    SCOPED_TRACE(slot);
    script().Call(fn::CentralManager_ResetPlayerLives, m_, slot);
    script().Call(fn::CentralManager_AddTimeRemainingToPlayer, m_, slot);
    // The slot must still be empty: neither operation may create a record for it.
    EXPECT_FALSE(RecordOf(static_cast<uint32_t>(slot)));
  }
  EXPECT_EQ(r->lives.get(), 1u);
  EXPECT_EQ(r->floatValue.get(), 7.0f);
  // Without a record array the time is not added and nothing is raised.
  m_->playerRecords = gref<ArrayOf<gref<PlayerRecord>>>(0u);
  script().Call(fn::CentralManager_AddTimeRemainingToPlayer, m_, 0);
}

}  // namespace
}  // namespace game_test
