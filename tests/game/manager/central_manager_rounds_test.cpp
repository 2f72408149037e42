// CentralManager's level start, round reset, finishing players, game over and restart, through
// their guest addresses: whole flows over four player objects in the scene.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_flow.h"
#include "class_library_stubs.h"
#include "triggers/completion_counter.h"
#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "manager/player_record.h"
#include "utility/timed_component.h"
#include "triggers/two_state_trigger.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Most flows here begin with StartWithFour, which puts four characters in the scene and runs the
// level start, and go on with Finish for one player after another. The result is read from the
// records, the manager's counters and calls_. Operations of the manager that have tests of their
// own are redirected to notes, so their effects do not happen here. Two fixtures further down
// derive from this one and put real operations or services back.
class CentralManagerRoundsTest : public CmFixture {
 protected:
  void SetUp() override {
    CmFixture::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be asked
    // for here before the manager is used.
    if (HasFatalFailure()) return;
    // The manager's own operations that the level start calls; their own tests cover them.
    Redirect(fn::CentralManager_SetUpMessageLabel, [this](uint32_t) { Note("SetUpMessageLabel"); });
    Redirect(fn::CentralManager_EnsureLoadedComponent,
             [this](uint32_t) { Note("EnsureLoadedComponent"); });
    Redirect(fn::CentralManager_RefreshSoundManager,
             [this](uint32_t) { Note("RefreshSoundManager"); });
    Redirect(fn::CentralManager_ApplyPlayerColour,
             [this](uint32_t, int32_t s) { Note(fmt::format("ApplyPlayerColour({})", s)); });
    // Each slot gets a colour of its own, red, green, blue and yellow, so a noted colour names its
    // slot: (0,0,1,1) is slot 2.
    SetPalette({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}});
  }

  void Run(uint32_t address) { script().Call(address, manager_); }
  void Finish(int32_t player) {
    script().Call(fn::CentralManager_PlayerFinished, manager_, player);
  }
  gref<PlayerRecord> RecordOf(uint32_t slot) { return manager_->playerRecords.get()->at(slot); }

  void SetPalette(std::vector<Colour> colours) {
    const auto array = managed::NewArray<Colour>(Slot(kClassColour), static_cast<int32_t>(colours.size()));
    for (uint32_t i = 0; i < colours.size(); ++i) array->set(i, colours[i]);
    manager_->playerColours = array;
  }
  // Four player objects in the scene (slot i's character has player indices i), the level started
  // in the mode with the given computer players (the last slots), and the calls cleared.
  std::vector<uint32_t> StartWithFour(int32_t mode, int32_t computers) {
    std::vector<uint32_t> players;
    for (int32_t i = 0; i < 4; ++i) players.push_back(NewPlayer(i, i));
    manager_->mode = mode;
    manager_->playerCount = 4;
    manager_->computerPlayerCount = computers;
    // The marks and computerPlayerCount must describe the same slots. With two computers the test
    // is i >= 2, which marks slots 2 and 3; with none it is i >= 4, which marks no slot.
    for (int32_t i = 0; i < 4; ++i) computer_[i] = i >= 4 - computers;
    Run(fn::CentralManager_StartLevel);
    // Drops the notes of the level start, so the checks that follow see just what the finishing
    // players cause.
    calls_.clear();
    return players;
  }
  std::vector<std::string> Without(std::vector<std::string> calls, std::string_view prefix) {
    // rfind with position 0 can match only at the start of the text, so this drops calls by prefix
    // and not by a match further in.
    std::erase_if(calls, [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return calls;
  }
};

// --- Level start ---

TEST_F(CentralManagerRoundsTest, StartLevelBindsTheFourPlayersInOrder) {
  std::vector<uint32_t> players;
  // The players are made from slot 3 down to slot 0, so the order of the expected calls shows that
  // the level start follows the order of the objects and not that of the slots.
  for (int32_t i = 0; i < 4; ++i) players.push_back(NewPlayer(3 - i, 3 - i));
  NewPlayer(0, 0, "Untagged");  // not a player object
  manager_->computerPlayerCount = 1;
  manager_->flags = 0x3001;  // scene 3, more than one player
  // These values stand for what an earlier game left behind. They differ from what the start is
  // expected to write, so a field it forgets would fail below.
  manager_->roundStage = 6;
  manager_->finishedCount = 2;
  manager_->collectedCount = 9;
  manager_->lastFinishedPlayer = 1;
  manager_->gameState = 1;
  Run(fn::CentralManager_StartLevel);

  // Each tagged player adds three calls, and with flag 0x1 set the middle one clears flag 4. The
  // untagged object also has index 0, so binding it by mistake would bring a second
  // PC0.StrategyTick into the list.
  const std::vector<std::string> expected = {
      "SetUpMessageLabel",     "EnsureLoadedComponent", "SetTimeFactor(1)",  "SetTimedPlayer(0)",
      "PC3.StrategyTick",      "ClearFlag(4)",          "ApplyPlayerColour(3)",
      "PC2.StrategyTick",      "ClearFlag(4)",          "ApplyPlayerColour(2)",
      "PC1.StrategyTick",      "ClearFlag(4)",          "ApplyPlayerColour(1)",
      "PC0.StrategyTick",      "ClearFlag(4)",          "ApplyPlayerColour(0)",
      "Collector.Refresh",     "RefreshSoundManager",   "StartModeCue",      "SetGameState(0)"};
  EXPECT_EQ(calls_, expected);
  for (uint32_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(RecordOf(slot));
    // Object i was made for slot 3 - i, so the object of slot 0 is players[3].
    EXPECT_EQ(RecordOf(slot)->characterObject.get().address, players[3 - slot]);
    // Made after the thresholds were clamped: a new record's threshold stays 0 until a round reset.
    EXPECT_EQ(RecordOf(slot)->bonusThreshold.get(), 0u);
  }
  // 4 lies one past the last slot, so it cannot be mistaken for a player who has finished.
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 4);
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  // Four players less one computer player.
  EXPECT_EQ(manager_->humansInPlay.get(), 3);
  EXPECT_EQ(manager_->roundStage.get(), 0);
  EXPECT_EQ(manager_->collectedCount.get(), 0u);
  EXPECT_EQ(manager_->gameState.get(), 0);
  EXPECT_EQ(manager_->timeFactor.get(), SlotFloatValue(kCmInitialTimeFactor));
}

TEST_F(CentralManagerRoundsTest, StartLevelClampsTheBonusThresholdsOfEveryRecord) {
  const std::vector<uint32_t> players = Players(4);
  // One value below the range, one above it and two inside. 0xFFFFFFFF has to be read as unsigned
  // and cut to the maximum; read as signed it would be -1 and be raised to the minimum instead.
  const uint32_t thresholds[] = {5, 45000, 0xFFFFFFFFu, 20000};
  for (uint32_t i = 0; i < 4; ++i) {
    RecordOf(i)->bonusThreshold = thresholds[i];
    RecordOf(i)->bonusProgress = 123;
  }
  // Slot 3's character has left the scene: its record is still cleared and clamped.
  eng().scene().Destroy(players[3]);
  eng().Step(script().ctx(), 0.0f);
  Run(fn::CentralManager_StartLevel);
  const float low = SlotFloatValue(kCmBonusThresholdMin), high = SlotFloatValue(kCmBonusThresholdMax);
  const uint32_t expected[] = {static_cast<uint32_t>(low), 45000, static_cast<uint32_t>(high), 20000};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(RecordOf(i)->bonusThreshold.get(), expected[i]) << i;
    EXPECT_EQ(RecordOf(i)->bonusProgress.get(), 0u) << i;
  }
}

TEST_F(CentralManagerRoundsTest, StartLevelFlagsAndSlotsByMode) {
  // Mode 4 binds by the second player index; without flag 0x1 it sets flag 0x4.
  NewPlayer(0, 2);
  // The second index, 1, would be a valid slot, but the first is -1 and that alone keeps this
  // character from getting a record.
  const uint32_t negative = NewPlayer(-1, 1);
  manager_->mode = 4;
  manager_->flags = 0x3000;
  Run(fn::CentralManager_StartLevel);
  // The first character has the indices 0 and 2. Its record lands in slot 2, which shows that mode
  // 4 goes by the second one.
  EXPECT_TRUE(RecordOf(2));
  EXPECT_FALSE(RecordOf(0));
  EXPECT_FALSE(RecordOf(1));  // the character with a negative index gets no record
  EXPECT_EQ(manager_->flags.get() & 0x4, 0x4);
  EXPECT_EQ(CallsOf("PC"), (std::vector<std::string>{"PC0.StrategyTick", "PC-1.StrategyTick"}));
  // Both characters get their strategy tick, but the flag is set once: the one without a record
  // does not come as far as the flag step.
  EXPECT_EQ(CallsOf("SetFlag"), std::vector<std::string>{"SetFlag(4)"});  // once: one player bound
  static_cast<void>(negative);
}

TEST_F(CentralManagerRoundsTest, StartLevelMessageAndCollectorByModeAndScene) {
  struct Case {
    int32_t mode, scene;
    bool challenge;
    std::vector<std::string> label;
    bool refresh;
  };
  const std::string target = "Reach 1200 points!";
  // The rows change one input at a time. Mode 5 with and without the challenge shows that the
  // label depends on it, and mode 1 in scenes 7 and 3 shows that the collector's refresh depends
  // on the scene. Modes 5 and 6 do not refresh it even in scene 3.
  const Case cases[] = {
      {5, 3, true, {"Label.Show(text224)"}, false},
      {5, 3, false, {}, false},
      {6, 3, true, {"Label.Show(text225)"}, false},
      {2, 3, true, {"Label.Show(" + target + ")"}, true},
      {1, 3, true, {"Label.Show(Score 1200)"}, true},
      {1, 7, false, {}, false},
      {1, 3, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} scene {} challenge {}", c.mode, c.scene, c.challenge));
    calls_.clear();
    manager_->mode = c.mode;
    // Scene 3 with a challenge gives 0x3080: the index from bit 12 up, the challenge in bit 0x80.
    manager_->flags = (c.scene << 12) | (c.challenge ? 0x80 : 0);
    Run(fn::CentralManager_StartLevel);
    EXPECT_EQ(CallsOf("Label."), c.label);
    EXPECT_EQ(CallsOf("Collector.").size(), c.refresh ? 1u : 0u);
  }
  // The expected message above is written out by hand; this ties it to the format whose {0} is
  // replaced by the score target.
  EXPECT_EQ(SlotText(kCmScoreTargetText), "Reach {0} points!");
}

TEST_F(CentralManagerRoundsTest, StartLevelArmsTriggersAndTellsTheCounter) {
  const uint32_t t1 = NewTrigger(0), t2 = NewTrigger(2);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, t1);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, t2);
  engine::GameObject* holder = eng().scene().CreateGameObject("Counter");
  // A script of the fixture's flag class takes the counter's place, and its calls appear in the
  // notes under "Counter.".
  manager_->completionCounter = gref<CompletionCounter>(
      eng().scene().AddScript(holder, flag_class_, &script().ctx())->wrapper);
  struct Case {
    int32_t mode;
    bool armed, counter;
  };
  // Arming the triggers and telling the counter are two separate decisions by mode. Mode 7 does
  // both, mode 0 only arms, mode 6 only tells the counter, and mode 1 does neither.
  for (const Case c : {Case{7, true, true}, Case{0, true, false}, Case{6, false, true},
                       Case{1, false, false}}) {
    SCOPED_TRACE(c.mode);
    calls_.clear();
    // Cleared before each start, because a trigger armed by the case before would otherwise still
    // look armed.
    gref<TwoStateTrigger>(t1)->claimable = false;
    gref<TwoStateTrigger>(t2)->claimable = false;
    manager_->mode = c.mode;
    Run(fn::CentralManager_StartLevel);
    EXPECT_EQ(static_cast<bool>(gref<TwoStateTrigger>(t1)->claimable), c.armed);
    EXPECT_EQ(static_cast<bool>(gref<TwoStateTrigger>(t2)->claimable), c.armed);
    EXPECT_EQ(CallsOf("Counter.").size(), c.counter ? 1u : 0u);
  }
}

TEST_F(CentralManagerRoundsTest, StartLevelKeepsRoundStageWithAnUnlockOrAChallenge) {
  const auto unlock = script().NewObject("TwoStateTrigger");  // any object stands for the entry
  struct Case {
    bool unlock, challenge, cleared;
  };
  // The stage of 5 is cleared only when there is neither an unlock nor a challenge; either one is
  // enough to keep it.
  for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    manager_->roundStage = 5;
    manager_->scoreUnlock = gref<UnlockEntry>(c.unlock ? unlock : 0);
    manager_->flags = c.challenge ? 0x3080 : 0x3000;
    Run(fn::CentralManager_StartLevel);
    EXPECT_EQ(manager_->roundStage.get(), c.cleared ? 0 : 5);
    // The round reset follows the same rule: where the level start kept the 5, the reset has to
    // keep it as well.
    script().Call(fn::CentralManager_ResetRound, manager_);
    EXPECT_EQ(manager_->roundStage.get(), c.cleared ? 0 : 5);
  }
}

TEST_F(CentralManagerRoundsTest, StartLevelEndsAtACharacterOutsideTheRecords) {
  NewPlayer(5, 5);
  // The records end at slot 3, so index 5 raises while the players are being bound. The error
  // leaves the level start, and its last step, setting the game state, is not reached.
  EXPECT_EQ(RaisedKind([&] { Run(fn::CentralManager_StartLevel); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{});
}

// --- Round reset ---

TEST_F(CentralManagerRoundsTest, ResetRoundResetsRegistriesRecordsAndCounters) {
  const std::vector<uint32_t> players = Players(3);
  const gref<CentralManagerStatics> statics = ManagerStatics();
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("a"));
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("b"));
  // Added to the counted list by hand, so the reset has to walk two lists: a and b come from the
  // first, c from this one.
  managed::ListAdd(statics->countedRoundObjects, NewRoundObject("c"));
  const uint32_t trigger = NewTrigger(2, true);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, trigger);
  const auto unlock = script().New<UnlockEntry>("UnlockEntry");
  unlock->achieved = true;
  unlock->newlyUnlocked = true;
  manager_->scoreUnlock = unlock;
  manager_->roundStage = 3;
  manager_->bestRoundScore = 900;
  manager_->mostCollected = 4;
  manager_->collectedCount = 4;
  for (uint32_t i = 0; i < 3; ++i) {
    RecordOf(i)->bonusProgress = 10;
    RecordOf(i)->bonusThreshold = 60000;
  }

  manager_->mode = 0;
  Run(fn::CentralManager_ResetRound);
  // The order is the round objects, then the counted ones, then the triggers. The triggers are
  // reset here because the mode is 0; the second half of the test shows mode 3 leaving them alone.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a:RoundReset", "b:RoundReset", "c:RoundReset",
                                              fmt::format("Trigger.Reset({:X})", trigger)}));
  EXPECT_FALSE(unlock->achieved);
  EXPECT_FALSE(unlock->newlyUnlocked);
  EXPECT_EQ(manager_->roundStage.get(), 3);  // an unlock is tracked
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(RecordOf(i)->bonusProgress.get(), 0u);
    // The reset puts the threshold back to 20000 whatever it was. The level start differs: it only
    // clamps, so there a 45000 stays.
    EXPECT_EQ(RecordOf(i)->bonusThreshold.get(), 20000u);
  }
  EXPECT_EQ(manager_->bestRoundScore.get(), 0u);
  EXPECT_EQ(manager_->mostCollected.get(), 0u);
  EXPECT_EQ(manager_->collectedCount.get(), 0u);

  // Another mode keeps the triggers; a challenge resets every slot's lives.
  calls_.clear();
  manager_->mode = 3;
  manager_->flags = 0x7080;
  Run(fn::CentralManager_ResetRound);
  // What is left after dropping a's call is b, c and the three ResetPlayerLives calls, which makes
  // five.
  EXPECT_EQ(Without(calls_, "a:").size(), 5u);
  EXPECT_EQ(CallsOf("Trigger"), std::vector<std::string>{});
  EXPECT_EQ(CallsOf("ResetPlayerLives"), (std::vector<std::string>{"ResetPlayerLives(0)",
                                                                    "ResetPlayerLives(1)",
                                                                    "ResetPlayerLives(2)"}));
}

TEST_F(CentralManagerRoundsTest, ResetRoundStopsAtARaisingRoundObject) {
  const uint32_t good = NewRoundObject("good");
  const uint32_t stranger = script().NewObject("TrackerHelper");  // no round operations
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, good);
  // The object is put into the list directly, past the register operation, to get something there
  // that cannot take a round reset.
  managed::ListAdd(ManagerStatics()->roundObjects, stranger);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("after"));
  manager_->collectedCount = 3;
  EXPECT_EQ(RaisedKind([&] { Run(fn::CentralManager_ResetRound); }), ExceptionKind::kInvalidCast);
  // Objects before the stranger have been reset and the one after it has not. The counters are
  // cleared later than the lists, so collectedCount still holds its 3.
  EXPECT_EQ(calls_, std::vector<std::string>{"good:RoundReset"});
  EXPECT_EQ(manager_->collectedCount.get(), 3u);
}

// --- Finishing players ---

TEST_F(CentralManagerRoundsTest, FourHumansTheLastHumanEndsTheGameAtOnce) {
  StartWithFour(1, 0);
  EXPECT_EQ(manager_->humansInPlay.get(), 4);
  // Each of these three is counted as finished, is told to reset and gets a delayed finish, and
  // takes one from humansInPlay: 4 becomes 1.
  for (int32_t p : {0, 1, 2}) Finish(p);
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  EXPECT_EQ(manager_->humansInPlay.get(), 1);
  EXPECT_EQ(CallsOf("PC"), (std::vector<std::string>{"PC0.FinishReset", "PC1.FinishReset",
                                                      "PC2.FinishReset"}));
  EXPECT_EQ(CallsOf("Delayed.Start").size(), 3u);
  EXPECT_EQ(CallsOf("Delayed.Start")[0],
            fmt::format("Delayed.Start(Player0,{},false)", SlotFloatValue(kCmFinishDelay)));
  // The delayed finish is a callback on the character and its delayed finish method.
  ASSERT_TRUE(last_callback_);
  EXPECT_EQ(managed::ClassOf(last_callback_), Slot(kClassCallback));
  // last_callback_ holds the newest callback, so it belongs to player 2, the last of the three to
  // finish. Its target is the character component and not the player object.
  EXPECT_EQ(last_callback_->target.get().address, CharacterOf(RecordOf(2)->characterObject.get().address));
  EXPECT_EQ(last_callback_->method.get(), Slot(kCmDelayedFinishMethod));

  calls_.clear();
  Finish(3);
  EXPECT_EQ(manager_->humansInPlay.get(), 0);
  // The last human ends the game before being counted, so the number stays at 3 although four
  // players are out.
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 3);
  EXPECT_EQ(CallsOf("PC3"), std::vector<std::string>{});  // not told
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{"SetGameState(0)"});  // EndGame ran
  // Mode 1 sets the bit 1 << 1, which is 0x2.
  EXPECT_EQ(manager_->settings.completionBits.get(), 0x2);
}

TEST_F(CentralManagerRoundsTest, TwoHumansAndTwoComputersEndWithTheSecondHuman) {
  StartWithFour(1, 2);
  EXPECT_EQ(manager_->humansInPlay.get(), 2);
  Finish(2);  // computer
  Finish(0);  // human
  Finish(3);  // computer
  // Of the three who finished, one was human, so humansInPlay went from 2 to 1. Computer players
  // raise finishedCount and leave humansInPlay alone.
  EXPECT_EQ(manager_->humansInPlay.get(), 1);
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  // Three of four being finished does not end the game in mode 1; it waits for the last human.
  // Mode 5 stops at this number.
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{});
  Finish(1);
  EXPECT_EQ(manager_->humansInPlay.get(), 0);
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{"SetGameState(0)"});
}

TEST_F(CentralManagerRoundsTest, FourComputersEndTheRoundWhenAllHaveFinished) {
  const std::vector<uint32_t> players = StartWithFour(1, 4);
  // With no humans from the start, the count of humans cannot bring about the end. The game runs
  // on until finishedCount reaches 4.
  EXPECT_EQ(manager_->humansInPlay.get(), 0);
  // An inactive object is passed over when the colours are set. The last finish therefore notes
  // the colours of slots 0, 1 and 2 and none for slot 3, although slot 3 is the one finishing.
  eng().scene().SetActive(eng().scene().FindGameObject(players[3]),
                          false);  // slot 3's object is switched off
  for (int32_t p : {1, 0, 2}) Finish(p);
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{});
  calls_.clear();
  Finish(3);
  EXPECT_EQ(manager_->finishedCount.get(), 4);
  // The message line ends with the colour of the last active slot (2), then the game ends.
  EXPECT_EQ(CallsOf("Label.SetColour"), (std::vector<std::string>{"Label.SetColour(1,0,0,1)",
                                                                    "Label.SetColour(0,1,0,1)",
                                                                    "Label.SetColour(0,0,1,1)"}));
  // The positions are compared because the colour has to reach the message line before the game
  // ends.
  EXPECT_LT(IndexOf("Label.SetColour(0,0,1,1)"), IndexOf("SetGameState(0)"));
}

TEST_F(CentralManagerRoundsTest, ModeFiveWithOneHumanAndThreeComputers) {
  StartWithFour(5, 3);
  manager_->gameState = 1;  // players finish in play
  Finish(1);
  // The label takes the finisher's colour, green for slot 1, and then the other slots are paid.
  // The first argument of AddPoints is the same 1 when player 2 finishes below, so it is not the
  // finisher; the second is the slot that is paid, and the finisher's own is left out.
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "Label.SetColour(0,1,0,1)", "AddPoints(1,0)", "AddPoints(1,2)",
                        "AddPoints(1,3)", "PC1.FinishReset",
                        fmt::format("Delayed.Start(Player1,{},false)", SlotFloatValue(kCmFinishDelay)),
                        "GoalReached"}));
  calls_.clear();
  Finish(2);
  EXPECT_EQ(CallsOf("AddPoints"), (std::vector<std::string>{"AddPoints(1,0)", "AddPoints(1,1)",
                                                            "AddPoints(1,3)"}));
  EXPECT_EQ(CallsOf("GoalReached").size(), 1u);
  calls_.clear();
  Finish(3);  // finishedCount 3 >= 4 - 1: the round is over
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  EXPECT_EQ(CallsOf("GoalReached"), std::vector<std::string>{});
  // The end of the game takes the place of another GoalReached, even though the human in slot 0
  // has not finished.
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{"SetGameState(0)"});
  // Written as a shift to show its source: mode 5 sets bit 5, which is 0x20.
  EXPECT_EQ(manager_->settings.completionBits.get(), 1 << 5);
}

// Two players out in one frame: the first finish completed the round (play stopped), the second
// still counts and pays the others, but does not complete the round a second time.
TEST_F(CentralManagerRoundsTest, ModeFiveAFinishAfterTheRoundsCompletionCompletesNothing) {
  StartWithFour(5, 4);
  manager_->gameState = 1;
  Finish(1);
  EXPECT_EQ(CallsOf("GoalReached").size(), 1u);
  // GoalReached is just a note in this fixture and changes no state, so the test itself has to
  // stop play as the real completion would.
  manager_->gameState = 0;  // what the round's completion left
  calls_.clear();
  Finish(2);
  // Two finishes are still below the three that end the game with four players, so the missing
  // SetGameState is expected; the missing GoalReached comes from gameState being 0.
  EXPECT_EQ(manager_->finishedCount.get(), 2);
  EXPECT_EQ(CallsOf("AddPoints").size(), 3u);
  EXPECT_EQ(CallsOf("GoalReached"), std::vector<std::string>{});
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{});
}

TEST_F(CentralManagerRoundsTest, ModeFiveTheHumanFinishingFirstEndsTheGame) {
  StartWithFour(5, 3);
  Finish(0);
  // As in mode 1, the last human ends the game before being counted, so the number stays 0. The
  // other three have been paid by then, because the points come first.
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  EXPECT_EQ(CallsOf("AddPoints").size(), 3u);
  EXPECT_EQ(CallsOf("PC"), std::vector<std::string>{});
  EXPECT_EQ(CallsOf("SetGameState"), std::vector<std::string>{"SetGameState(0)"});
}

TEST_F(CentralManagerRoundsTest, ChallengeGameReportsOnlyFailureOrSuccess) {
  StartWithFour(5, 0);
  // The challenge bit is added after the level start, so the players are bound as in an ordinary
  // game and only the finishing sees a challenge.
  manager_->flags = manager_->flags.get() | 0x80;
  Finish(0);
  EXPECT_EQ(calls_, std::vector<std::string>{"TimeOut"});
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 0);
  Finish(2);
  // calls_ is not cleared between the two finishes, so the list grows: slot 0 reports the
  // time-out, slot 2 the goal.
  EXPECT_EQ(calls_, (std::vector<std::string>{"TimeOut", "GoalReached"}));
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 2);
  // A challenge leaves both counters alone: nobody counts as finished, and the four humans are
  // still in play.
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  EXPECT_EQ(manager_->humansInPlay.get(), 4);
}

TEST_F(CentralManagerRoundsTest, PlayerFinishedOutsideTheSlots) {
  StartWithFour(1, 0);
  EXPECT_EQ(RaisedKind([&] { Finish(4); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 4);
  manager_->mode = 5;
  // In mode 5 a finish pays the other slots. The bad index has to raise before that, or players
  // would get points for a finisher who does not exist.
  EXPECT_EQ(RaisedKind([&] { Finish(-1); }), ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(CallsOf("AddPoints"), std::vector<std::string>{});
}

// --- End of a game ---

TEST_F(CentralManagerRoundsTest, EndGameRecordsTheCompletionAndSchedulesTheResults) {
  const std::vector<uint32_t> players = Players(4);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("a"));
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("b"));
  engine::GameObject* results_object = eng().scene().CreateGameObject("Results");
  const uint32_t results =
      eng().scene().AddScript(results_object, flag_class_, &script().ctx())->wrapper;
  manager_->resultsSequence = gref<Object>(results);
  manager_->playerCount = 3;
  for (uint32_t i = 0; i < 4; ++i) RecordOf(i)->floatValue = 9.0f;
  manager_->gameState = 1;
  // 0x85 lacks bit 1, which this game's mode adds: 0x85 | 0x02 is 0x87. That makes the set
  // complete and brings the Award(1) at the head of the calls.
  manager_->settings.completionBits = 0x85;  // modes 0, 2 and 7 done before

  Run(fn::CentralManager_EndGame);
  EXPECT_EQ(manager_->settings.completionBits.get(), 0x87);
  // The award comes before the state changes, and the round objects hear of the game over last,
  // after the results have been scheduled.
  EXPECT_EQ(calls_,
            (std::vector<std::string>{
                "Award(1)", "SetGameState(0)",
                fmt::format("SetTimeFactor({})", SlotFloatValue(kCmEndTimeFactor)),
                fmt::format("ShowEffectAt({},{},{})", SlotFloatValue(kCmEndEffect),
                            SlotFloatValue(kCmEndEffect + 1), SlotFloatValue(kCmEndEffect + 2)),
                fmt::format("Delayed.StartAtRate(Results,{},false,{})",
                            SlotFloatValue(kCmResultsDelay), SlotFloatValue(kCmResultsDuration)),
                "a:GameOver", "b:GameOver"}));
  ASSERT_TRUE(last_callback_);
  // The delayed call goes to the results component, with the method that shows them.
  EXPECT_EQ(last_callback_->target.get().address, results);
  EXPECT_EQ(last_callback_->method.get(), Slot(kCmResultsShowMethod));
  // The times stay for the delayed results.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(RecordOf(i)->floatValue.get(), 9.0f);
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_));
  static_cast<void>(players);
}

TEST_F(CentralManagerRoundsTest, EndGameCompletionBitByKind) {
  const uint32_t unlock = script().NewObject("TwoStateTrigger");
  struct Case {
    int32_t mode;
    bool unlock, challenge;
    int32_t before, after;
    bool award;
  };
  // The bit is 2 for a tracked unlock, 7 for a challenge and otherwise the mode's own. With both
  // an unlock and a challenge bit 2 is added: 0x83 becomes 0x87. The award needs bits 0, 1, 2 and
  // 7 together and ignores others, so 0x187 earns it too. Mode 33 gives 33 & 31 = 1 and so 0x02.
  const Case cases[] = {
      {1, false, false, 0, 0x02, false},   {1, false, false, 0x85, 0x87, true},
      {6, true, false, 0, 0x04, false},    {6, true, true, 0x83, 0x87, true},
      {3, false, true, 0, 0x80, false},    {8, false, false, 0x87, 0x187, true},
      {33, false, false, 0, 0x02, false},  // the shift takes mode & 31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} unlock {} challenge {}", c.mode, c.unlock, c.challenge));
    calls_.clear();
    manager_->mode = c.mode;
    manager_->scoreUnlock = gref<UnlockEntry>(c.unlock ? unlock : 0);
    manager_->flags = c.challenge ? 0x7080 : 0x7000;
    // Set anew for each case, because EndGame adds its bit to what is there and the bits of the
    // case before would carry over.
    manager_->settings.completionBits = c.before;
    Run(fn::CentralManager_EndGame);
    EXPECT_EQ(manager_->settings.completionBits.get(), c.after);
    EXPECT_EQ(CallsOf("Award").size(), c.award ? 1u : 0u);
    EXPECT_EQ(CallsOf("Delayed"), std::vector<std::string>{});  // no results sequence
  }
}

TEST_F(CentralManagerRoundsTest, RestartGamePreparesAFreshGame) {
  const std::vector<uint32_t> players = Players(4);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("a"));
  // A collectible is treated differently from a round object at the restart: it gets a round reset
  // where the other gets a restart.
  script().Call(fn::CentralManager_RegisterCollectible, manager_, NewRoundObject("c"));
  manager_->collectedCount = 5;
  manager_->startLives = 3;
  manager_->finishedCount = 2;
  manager_->roundStage = 4;
  manager_->levelCounter = 7;
  manager_->roundAwaitingNext = true;  // a round completed before the restart
  // The slots now differ in what is left of their player: slot 0 is whole, slot 1 is switched off,
  // slot 2 has lost its character but keeps its object, and slot 3 has lost the object itself.
  eng().scene().SetActive(eng().scene().FindGameObject(players[1]), false);
  eng().scene().Destroy(CharacterOf(players[2]));
  eng().scene().Destroy(players[3]);
  eng().Step(script().ctx(), 0.0f);
  for (uint32_t i = 0; i < 4; ++i) RecordOf(i)->lives = 0;
  for (uint32_t i = 0; i < 4; ++i) RecordOf(i)->floatValue = 9.0f;
  // The count of 3 limits the resetting of the times to slots 0 to 2. Slot 3 has a record too, and
  // its 9.0 has to stay.
  manager_->playerCount = 3;

  Run(fn::CentralManager_RestartGame);
  // The last game's times go back to the start value, within the player count.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(RecordOf(i)->floatValue.get(), SlotFloatValue(kCmRecordTimeValue));
  EXPECT_EQ(RecordOf(3)->floatValue.get(), 9.0f);
  // The effect and the label come first, then the registered objects, then the characters. Slots 2
  // and 3 have no character left and so add no ReEnable.
  EXPECT_EQ(
      calls_,
      (std::vector<std::string>{
          "SetTimeFactor(1)",
          fmt::format("ShowEffectAt({},{},{},{})", SlotFloatValue(kCmRestartEffect),
                      SlotFloatValue(kCmRestartEffect + 1), SlotFloatValue(kCmRestartEffect + 2),
                      SlotFloatValue(kCmRestartEffect + 3)),
          "Label.Hide", "a:Restart", "c:RoundReset", "PC0.ReEnable", "PC1.ReEnable"}));
  // The restart also switches the player's object back on, which the test had turned off for slot
  // 1.
  EXPECT_TRUE(eng().scene().FindGameObject(players[1])->active_self);
  EXPECT_EQ(RecordOf(0)->lives.get(), 3u);
  EXPECT_EQ(RecordOf(1)->lives.get(), 3u);
  EXPECT_EQ(RecordOf(2)->lives.get(), 3u);  // present without a character: lives all the same
  EXPECT_EQ(RecordOf(3)->lives.get(), 0u);  // its object is gone
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  EXPECT_EQ(manager_->roundStage.get(), 0);
  EXPECT_EQ(manager_->levelCounter.get(), 0);
  EXPECT_EQ(manager_->collectedCount.get(), 0u);  // the collectibles start again
  // The new game's count-in starts play: no next round waits.
  EXPECT_FALSE(static_cast<bool>(manager_->roundAwaitingNext));
}

TEST_F(CentralManagerRoundsTest, IsOutOfPlayByGameState) {
  // Play is stopped in states 0 and 3 alone. Values outside the usual ones, such as 4 and -1,
  // count as in play.
  for (const int32_t state : {0, 1, 2, 3, 4, -1}) {
    manager_->gameState = state;
    EXPECT_EQ(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_),
              state == 0 || state == 3)
        << state;
  }
  manager_->settings.completionBits = 0x1FF;
  // With bits 0 to 8 set, the scan has to leave the word as it is and make no calls, so it gives
  // no award of its own.
  Run(fn::CentralManager_ScanPlayedModes);
  EXPECT_EQ(manager_->settings.completionBits.get(), 0x1FF);
  EXPECT_EQ(calls_, std::vector<std::string>{});
}

// A whole match: the level starts with four players, they finish, the game ends and restarts,
// and the next level binds the same records again.
TEST_F(CentralManagerRoundsTest, MatchFromLevelStartToRestart) {
  const std::vector<uint32_t> players = StartWithFour(1, 2);
  script().Call(fn::CentralManager_RegisterRoundObject, manager_, NewRoundObject("hud"));
  manager_->startLives = 2;
  // Players 3 and 2 are the computers, so the game does not end until player 1, the second human,
  // finishes.
  for (int32_t p : {3, 0, 2, 1}) Finish(p);
  EXPECT_EQ(manager_->settings.completionBits.get(), 0x2);
  // A single game over is expected for the whole match; a second one would mean that the game was
  // ended twice.
  EXPECT_EQ(CallsOf("hud:"), std::vector<std::string>{"hud:GameOver"});
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_));

  calls_.clear();
  Run(fn::CentralManager_RestartGame);
  EXPECT_EQ(CallsOf("hud:"), std::vector<std::string>{"hud:Restart"});
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(RecordOf(i)->lives.get(), 2u);
  const gref<PlayerRecord> first = RecordOf(0);
  manager_->roundAwaitingNext = true;  // as a round completed on the level before
  Run(fn::CentralManager_StartLevel);
  // The next level keeps the record it finds in the slot. A new one would have another address and
  // would have lost the lives given by the restart.
  EXPECT_EQ(RecordOf(0), first);
  EXPECT_FALSE(static_cast<bool>(manager_->roundAwaitingNext));  // its count-in starts play
  // The match had brought this down to 0; the level start works it out again as four players less
  // two computers.
  EXPECT_EQ(manager_->humansInPlay.get(), 2);
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 4);
  static_cast<void>(players);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The same flows against the real timed-call service, input-source registry and text lookup.
class CentralManagerRoundsNeighboursTest : public CentralManagerRoundsTest {
 protected:
  void SetUp() override {
    CentralManagerRoundsTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* symbol : {"DelayedCall::Start", "DelayedCall::StartAtRate",
                               "InputSourceRegistry::get_Instance",
                               "InputSourceRegistry::IsComputerSource", "LocalizedText::GetText"}) {
      ASSERT_TRUE(scripting::ResetSlotForTest(kModule, symbol)) << symbol;
    }
  }
  // The timed components on an object.
  std::vector<gref<TimedComponent>> Timers(uint32_t object) {
    std::vector<gref<TimedComponent>> timers;
    const ClassHandle cls = managed::FindClass("TimedComponent");
    for (const engine::Component* c : eng().scene().FindGameObject(object)->components) {
      // Compares by class and its descendants, so a component derived from TimedComponent is
      // collected too. An object without one gives an empty list, which the callers check before
      // reading the first.
      if (managed::IsInstanceOf(c->wrapper, cls)) timers.push_back(gref<TimedComponent>(c->wrapper));
    }
    return timers;
  }
};

TEST_F(CentralManagerRoundsNeighboursTest, FinishingPlayersScheduleTheirDelayedFinish) {
  const std::vector<uint32_t> players = StartWithFour(1, 0);
  Finish(1);
  EXPECT_EQ(manager_->humansInPlay.get(), 3);  // the registry's sources are human
  const auto timers = Timers(players[1]);
  // One timer on the finisher's own object: the delayed finish is attached there and not to the
  // manager.
  ASSERT_EQ(timers.size(), 1u);
  const DelegateRef callback = timers[0]->OnDone;
  ASSERT_TRUE(callback);
  EXPECT_EQ(managed::ClassOf(callback), Slot(kClassCallback));
  EXPECT_EQ(callback->target.get().address, CharacterOf(players[1]));
  EXPECT_EQ(callback->method.get(), Slot(kCmDelayedFinishMethod));
  // No step has been run since the finish, so the whole delay is still left.
  EXPECT_EQ(timers[0]->TimeLeft.get(), SlotFloatValue(kCmFinishDelay));
  EXPECT_FALSE(timers[0]->TimeBased);
  EXPECT_FALSE(timers[0]->FixedRate);
}

TEST_F(CentralManagerRoundsNeighboursTest, EndGameSchedulesTheResultsOnTheirObject) {
  engine::GameObject* results_object = eng().scene().CreateGameObject("Results");
  const uint32_t results =
      eng().scene().AddScript(results_object, flag_class_, &script().ctx())->wrapper;
  manager_->resultsSequence = gref<Object>(results);
  Run(fn::CentralManager_EndGame);
  const auto timers = Timers(results_object->wrapper);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0]->OnDone.get()->target.get().address, results);
  EXPECT_EQ(timers[0]->OnDone.get()->method.get(), Slot(kCmResultsShowMethod));
  EXPECT_EQ(timers[0]->TimeLeft.get(), SlotFloatValue(kCmResultsDelay));
  // The value passed as the rate arrives in the timer's Rate, and FixedRate is set with it. The
  // finishing player's timer, started without a rate, has FixedRate false.
  EXPECT_EQ(timers[0]->Rate.get(), SlotFloatValue(kCmResultsDuration));
  EXPECT_FALSE(timers[0]->TimeBased);
  EXPECT_TRUE(timers[0]->FixedRate);
}

TEST_F(CentralManagerRoundsNeighboursTest, ChallengeLevelMessagesComeFromTheTextLookup) {
  for (const int32_t mode : {5, 6}) {
    calls_.clear();
    manager_->mode = mode;
    manager_->flags = 0x3080;
    Run(fn::CentralManager_StartLevel);
    // The expected text is fetched with the same numbers, 224 and 225, so the test holds whatever
    // wording the lookup returns.
    const uint32_t text = script().Call<uint32_t>(fn::LocalizedText_GetText, mode == 5 ? 224 : 225);
    EXPECT_EQ(CallsOf("Label."), std::vector<std::string>{"Label.Show(" + script().ReadString(text) + ")"})
        << mode;
  }
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// A match over the manager's own flag, state, time-factor, lives and player operations as they
// are: four players start a level, finish, the game ends and restarts.
class CentralManagerMatchTest : public CentralManagerRoundsTest {
 protected:
  void SetUp() override {
    // Set before the base set-up runs, so that it leaves these operations of the manager as they
    // are instead of replacing them with notes.
    real_manager_operations_ = true;
    CentralManagerRoundsTest::SetUp();
  }
};

TEST_F(CentralManagerMatchTest, FourPlayersFromLevelStartToRestart) {
  const std::vector<uint32_t> players = StartWithFour(1, 1);
  EXPECT_EQ(manager_->flags.get() & 0x4, 0x4);  // flag 0x1 clear: the one-player flag is set
  EXPECT_EQ(manager_->gameState.get(), 0);
  EXPECT_EQ(manager_->humansInPlay.get(), 3);
  EXPECT_EQ(manager_->timeFactor.get(), SlotFloatValue(kCmInitialTimeFactor));
  manager_->gameState = 1;  // the countdown starts play
  EXPECT_FALSE(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_));

  manager_->startLives = 2;
  // A recognisable value for the check after the restart, which has to leave the thresholds alone.
  for (uint32_t i = 0; i < 4; ++i) RecordOf(i)->bonusThreshold = 70000;
  for (int32_t p : {3, 2, 1}) Finish(p);  // a computer player, then two humans
  EXPECT_EQ(manager_->finishedCount.get(), 3);
  // Three humans at the start less the two who finished; the computer player raised finishedCount
  // but not this.
  EXPECT_EQ(manager_->humansInPlay.get(), 1);
  EXPECT_FALSE(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_));
  Finish(0);  // the last human
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_IsOutOfPlay, manager_));
  // The time factor changes for real here, so the end value can be read from the manager and the
  // restart has to bring the initial one back.
  EXPECT_EQ(manager_->timeFactor.get(), SlotFloatValue(kCmEndTimeFactor));
  EXPECT_EQ(manager_->settings.completionBits.get(), 0x2);
  EXPECT_EQ(manager_->lastFinishedPlayer.get(), 0);

  Run(fn::CentralManager_RestartGame);
  EXPECT_EQ(manager_->timeFactor.get(), SlotFloatValue(kCmInitialTimeFactor));
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(RecordOf(i)->lives.get(), 2u) << i;
    // The bonus steps start again at the next round reset, not at the restart.
    EXPECT_EQ(RecordOf(i)->bonusThreshold.get(), 70000u) << i;
  }
  EXPECT_EQ(manager_->finishedCount.get(), 0);
  Run(fn::CentralManager_StartLevel);
  // After the restart the human count is still that of the ended game, and the level start sets it
  // to 3 again. The check below shows that slot 2 is still bound to the same object.
  EXPECT_EQ(manager_->humansInPlay.get(), 3);
  EXPECT_EQ(RecordOf(2)->characterObject.get().address, players[2]);
}

}  // namespace
}  // namespace game_test
