// The central manager's markers, focus player and accessors, the reset to defaults and level
// progress, score balancing, the per-player counters with the score unlock, and the effect
// object, slot objects and controller order, through their guest entries.
#include <bit>
#include <string>
#include <vector>

#include "effects/camera_focus.h"
#include "manager/central_manager.h"
#include "central_manager_setup_fixture.h"
#include "looks/material_colour_pulse.h"
#include "triggers/completion_counter.h"
#include "triggers/completion_layout.h"
#include "hud/message_label.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Fixture for tests that call the central manager through its guest functions with Cm(...) and
// then check three things: fields read directly off manager_, the ordered text log in calls_, and
// the kind of exception raised. Since calls_ keeps growing within a test, a test clears it before
// the step it wants to compare exactly. The scene index sits in manager_->flags from bit 12
// upward, so scene << 12 selects a scene and also zeroes the lower flag bits such as 0x80. Player
// slots run from 0 to 3, and a record exists in a slot after NewPlayer has filled it.
class CmProgressTest : public CmSetupFixture {
 protected:
  // Goes from an object's guest address to the script component of the given class on it. The cast
  // is static and unchecked, so cls must name a script class; another kind of component would be
  // misread rather than rejected.
  engine::ScriptBehaviour* ScriptOf(uint32_t object, ClassHandle cls) {
    return static_cast<engine::ScriptBehaviour*>(
        eng().scene().GetComponent(eng().scene().FindGameObject(object), cls));
  }
  // Fills slots 0 to n-1 with one score each and sets the player count to match. NewPlayer has to
  // come before RecordOf, because the record written to is the one it creates.
  void Scores(std::vector<uint32_t> scores) {
    manager_->playerCount = static_cast<int32_t>(scores.size());
    for (uint32_t i = 0; i < scores.size(); ++i) {
      NewPlayer(static_cast<int32_t>(i));
      RecordOf(static_cast<int32_t>(i))->score = scores[i];
    }
  }
};

// --- Accessors ---

TEST_F(CmProgressTest, PlainAccessorsReadAndWriteTheirFields) {
  Cm(fn::CentralManager_SetGameState, 3);
  EXPECT_EQ(manager_->gameState.get(), 3);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetGameState), 3);
  // A negative stage comes back unchanged, so the setter neither clamps nor rejects it.
  Cm(fn::CentralManager_SetRoundStage, -2);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetRoundStage), -2);
  Cm(fn::CentralManager_SetScoreTarget, 4500);
  EXPECT_EQ(manager_->scoreTarget.get(), 4500);
  manager_->sceneTableIndex = 2;
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneTableIndex), 2);
  manager_->lastFinishedPlayer = 3;
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetLastFinishedPlayer), 3);
  EXPECT_TRUE(Cm<bool>(fn::CentralManager_ConstantTrueA));
  EXPECT_TRUE(Cm<bool>(fn::CentralManager_ConstantTrueB));
  const uint32_t collector = script().NewObject("NamedObjectCollector");
  Cm(fn::CentralManager_SetObjectCollector, collector);
  EXPECT_EQ(manager_->objectCollector.get().address, collector);
}

// With no counter attached the getter answers 0 instead of raising. Once one is set, the answer is
// the length of its Layouts array: the three entries here are null references and still count as
// 3, so the elements are not looked at.
TEST_F(CmProgressTest, CompletionTargetCountIsTheCountersStageCount) {
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetCompletionTargetCount), 0);
  engine::GameObject* go = eng().scene().CreateGameObject("Counter");
  const ClassHandle counter_class = managed::FindClass("CompletionCounter");
  ASSERT_NE(counter_class, 0u);
  engine::ScriptBehaviour* counter = eng().scene().AddScript(go, counter_class, &script().ctx());
  gref<CompletionCounter>(counter->wrapper)->Layouts =
      gref<ArrayOf<gref<CompletionLayout>>>(script().NewReferenceArray("CompletionLayout", {0, 0, 0}));
  Cm(fn::CentralManager_SetCompletionCounter, counter->wrapper);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetCompletionTargetCount), 3);
}

// Both getters work from the player's record. The character object is returned only while it is
// active, so deactivating it turns the same call's result from p1 into 0. An empty slot and a slot
// outside the table raise different kinds: slot 2 gives a null reference, slot 4 an index out of
// range.
TEST_F(CmProgressTest, PlayerFloatValueAndActiveCharacterObject) {
  const uint32_t p1 = NewPlayer(1);
  RecordOf(1)->floatValue = 12.5f;
  EXPECT_EQ(Cm<float>(fn::CentralManager_GetPlayerFloatValue, 1), 12.5f);
  EXPECT_EQ(Cm<uint32_t>(fn::CentralManager_GetActiveCharacterObject, 1), p1);
  eng().scene().SetActive(eng().scene().FindGameObject(p1), false, &script().ctx());
  EXPECT_EQ(Cm<uint32_t>(fn::CentralManager_GetActiveCharacterObject, 1), 0u);
  // No record in slot 2: a record is required.
  EXPECT_EQ(RaisedKind([&] { Cm<float>(fn::CentralManager_GetPlayerFloatValue, 2); }),
            ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { Cm<uint32_t>(fn::CentralManager_GetActiveCharacterObject, 4); }),
            ExceptionKind::kIndexOutOfRange);
}

// Marking adds a pulse component in the player's colour, disables the controller and clears the
// input; unmarking enables the controller again and removes the pulse. The scene decides which
// colour notification unmarking sends: 5 and 6 apply the player's colour, while 2 restores the
// earlier colours.
TEST_F(CmProgressTest, MarkThenUnmarkSwitchesTheControllerAndTheHighlight) {
  struct Case {
    int32_t scene;
    const char* notification;
  };
  for (const Case& c : {Case{5, "ApplyPlayerColour(2)"}, Case{6, "ApplyPlayerColour(2)"},
                        Case{2, "RestorePlayerColours(2)"}}) {
    SCOPED_TRACE(c.scene);
    // Each round puts a fresh player in slot 2, so a pulse left from the preceding scene cannot
    // satisfy the checks.
    const uint32_t player = NewPlayer(2);
    manager_->flags = c.scene << 12;
    calls_.clear();
    Cm(fn::CentralManager_MarkPlayer, 2);
    const uint32_t pulse = ComponentOf(player, pulse_class_);
    ASSERT_NE(pulse, 0u);
    const gref<MaterialColourPulse> h(pulse);
    EXPECT_EQ(script().ReadString(h->propertyName.get().address), SlotText(kCmColourProperty));
    const Colour expected = manager_->playerColours.get()->at(2);
    EXPECT_EQ(h->baseColour.r.get(), expected.r.get());
    EXPECT_EQ(h->baseColour.a.get(), expected.a.get());
    EXPECT_TRUE(h->pulseRed);
    EXPECT_TRUE(h->pulseGreen);
    EXPECT_TRUE(h->pulseBlue);
    // Not written by the mark: what the behaviour's constructor gave.
    EXPECT_FALSE(h->towardTarget);
    EXPECT_EQ(h->pulseRate.get(), SlotFloatValue(kMcpDefaultRate));
    engine::ScriptBehaviour* controller = ScriptOf(player, controller_class_);
    EXPECT_FALSE(controller->enabled);
    // Compares the whole log, so marking must send nothing but the input clear; the colour
    // notification belongs to unmarking.
    EXPECT_EQ(calls_, (std::vector<std::string>{"ClearInput(Player2)"}));

    Cm(fn::CentralManager_UnmarkPlayer, 2);
    EXPECT_TRUE(controller->enabled);
    EXPECT_EQ(calls_.back(), c.notification);
    eng().Step(script().ctx(), 0.0f);  // the destroy happens at the end of the frame
    EXPECT_FALSE(eng().scene().IsAlive(pulse));
  }
}

// Setting a focus player stores the slot and raises the focused flag on the camera component;
// applying it sends TakeFocus and puts the slot back to kNoFocusPlayer. That reset is why the
// second of two applies in a row adds no call. Applying with no slot stored does nothing.
TEST_F(CmProgressTest, FocusPlayerIsAppliedOnce) {
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFocusPlayer), kNoFocusPlayer);
  Cm(fn::CentralManager_ApplyFocusPlayer);
  EXPECT_TRUE(calls_.empty());

  engine::GameObject* owner = eng().scene().CreateGameObject("Rig");
  engine::ScriptBehaviour* focus = eng().scene().AddScript(owner, focus_class_, &script().ctx());
  focus_owner_ = owner->wrapper;
  NewPlayer(2);
  Cm(fn::CentralManager_SetFocusPlayer, 2);
  EXPECT_TRUE(gref<CameraFocus>(focus->wrapper)->focused);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFocusPlayer), 2);
  Cm(fn::CentralManager_ApplyFocusPlayer);
  Cm(fn::CentralManager_ApplyFocusPlayer);
  EXPECT_EQ(calls_, (std::vector<std::string>{"TakeFocus(Player2)"}));
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFocusPlayer), kNoFocusPlayer);

  // Slot 1 has no record here and setting it still works, since the record is needed on apply and
  // not on set. Clearing lowers the component's flag as well as forgetting the slot.
  Cm(fn::CentralManager_SetFocusPlayer, 1);
  Cm(fn::CentralManager_ClearFocusPlayer);
  EXPECT_FALSE(gref<CameraFocus>(focus->wrapper)->focused);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFocusPlayer), kNoFocusPlayer);

  // Without the focus component the slot is still kept.
  focus_owner_ = eng().scene().CreateGameObject("Bare")->wrapper;
  Cm(fn::CentralManager_SetFocusPlayer, 3);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFocusPlayer), 3);
  // Slot 4 passes the test but has no record.
  Cm(fn::CentralManager_SetFocusPlayer, 4);
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_ApplyFocusPlayer); }),
            ExceptionKind::kIndexOutOfRange);
}

// Operation C takes an effect index: 0 is a valid effect and is played, while -1 is dropped
// without a call. That is why five sound calls leave four sound entries in the log.
TEST_F(CmProgressTest, SoundAndServiceForwarders) {
  Cm(fn::CentralManager_SoundOperationA);
  Cm(fn::CentralManager_SoundOperationB);
  Cm(fn::CentralManager_SoundOperationC, 0);
  Cm(fn::CentralManager_SoundOperationC, -1);
  Cm(fn::CentralManager_SoundOperationC, 12);
  Cm(fn::CentralManager_ForwardToService);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Sound.PlayDefaultMusic", "Sound.StopMusic",
                                              "Sound.PlayEffect(0)", "Sound.PlayEffect(12)",
                                              "Submit(manager)"}));
}

// --- Reset to defaults, level progress ---

TEST_F(CmProgressTest, ResetToDefaultsRestoresThePreviousScene) {
  manager_->playerCount = 2;
  // Scene 3 (0x3000) with flags 0x100 and 0x1 set. The fields that follow get values other than
  // their defaults, so that a field the reset skipped would show up below.
  manager_->flags = 0x3000 | 0x100 | 0x1;
  manager_->previousSceneIndex = 3;
  manager_->previousFlag80 = false;
  manager_->scoreTarget = 99;
  manager_->levelCounter = 9;
  manager_->roundStage = 2;
  manager_->gameState = 1;
  manager_->settings.channel0Level = 0.25f;
  manager_->settings.channel1Level = 0.75f;
  Cm(fn::CentralManager_SetScoreUnlock, true, 4);
  calls_.clear();
  Cm(fn::CentralManager_ResetToDefaults);

  // The scene comes from previousSceneIndex, which was 3, and 7 is left in its place.
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneIndex), 3);
  EXPECT_EQ(manager_->previousSceneIndex.get(), 7);
  EXPECT_FALSE(manager_->previousFlag80);
  EXPECT_FALSE(Cm<bool>(fn::CentralManager_HasFlag, 0x80));
  EXPECT_FALSE(Cm<bool>(fn::CentralManager_HasFlag, 0x100));
  EXPECT_TRUE(Cm<bool>(fn::CentralManager_HasFlag, 0x4));  // one player
  EXPECT_EQ(manager_->playerCount.get(), 1);
  EXPECT_EQ(manager_->humanPlayerCount.get(), 1);
  EXPECT_EQ(manager_->computerPlayerCount.get(), 0);
  EXPECT_EQ(manager_->gameState.get(), 0);
  EXPECT_EQ(manager_->roundStage.get(), 0);
  EXPECT_EQ(manager_->scoreTarget.get(), 0);
  EXPECT_EQ(manager_->levelCounter.get(), 0);
  EXPECT_FALSE(manager_->scoreUnlock);
  // The order matters. Lives are reset for slots 0 and 1, using the old count of two, before the
  // count drops to one. The two sound levels are settings and not progress: the reset keeps them
  // and sends 0.25 and 0.75 to the sound side again at the end.
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "ResetPlayerLives(0)", "ResetPlayerLives(1)", "ClearButtons",
                        "HumanCount(1)", "Log(CentralManager: player count 1)", "SetUpMatch(5)",
                        "ResetAllSources",
                        fmt::format("Sound.SetMusicPitch({})", SlotFloatValue(kCmResetMusicPitch)),
                        "Sound.SetLevel(0,0.25)", "Sound.SetLevel(1,0.75)"}));
}

// With flag 0x80 set beforehand and previousFlag80 true, the reset takes the other path: the scene
// becomes 7 although previousSceneIndex was 3, the flag is set again, and BeginLevel is the last
// call. A player count of 0 means the lives loop makes no calls.
TEST_F(CmProgressTest, ResetToDefaultsInAChallengeSetsTheFlagAgainAndStarts) {
  manager_->playerCount = 0;
  manager_->flags = 0x2080;
  manager_->previousFlag80 = true;
  manager_->previousSceneIndex = 3;
  Cm(fn::CentralManager_ResetToDefaults);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneIndex), 7);
  EXPECT_TRUE(Cm<bool>(fn::CentralManager_HasFlag, 0x80));
  EXPECT_EQ(calls_.back(), "BeginLevel");
  EXPECT_TRUE(CallsOf("ResetPlayerLives").empty());
}

// 0x7080 is scene 7 with the 0x80 flag on. The defaults of 60 and 2 are written even with that
// flag set.
TEST_F(CmProgressTest, SetDefaultTimeAndLivesAlsoInAChallenge) {
  manager_->flags = 0x7080;
  Cm(fn::CentralManager_SetDefaultTimeAndLives);
  EXPECT_EQ(manager_->timeLimit.get(), 60u);
  EXPECT_EQ(manager_->startLives.get(), 2u);
}

// The lives loop follows playerCount and not the records, so slots 1 and 2 are reset although only
// slot 0 has a record. The float value is restored on record 0 alone.
TEST_F(CmProgressTest, ResetLevelProgressResetsEverySlotAndRecordZero) {
  manager_->playerCount = 3;
  manager_->levelCounter = 12;
  manager_->roundStage = 2;
  NewPlayer(0);
  RecordOf(0)->floatValue = 40.0f;
  Cm(fn::CentralManager_ResetLevelProgress);
  EXPECT_EQ(manager_->levelCounter.get(), 0);
  EXPECT_EQ(manager_->roundStage.get(), 0);
  EXPECT_EQ(calls_, (std::vector<std::string>{"ResetPlayerLives(0)", "ResetPlayerLives(1)",
                                              "ResetPlayerLives(2)"}));
  EXPECT_EQ(RecordOf(0)->floatValue.get(), SlotFloatValue(kCmLevelStartRecordValue));
}

// Checks the stage computed from the level counter and mode. The mode 6 rows follow level % 20
// with the sign kept, so 47 gives 7 and -7 gives -7. The mode 4 rows follow (level / 5) % 4: 50 /
// 5 = 10, and 10 % 4 = 2. In mode 1 levels 49 and 50 both give 4 and -7 gives 0. With flag 0x80,
// level 50 in mode 1 ends the game, while 49 still prepares a level.
TEST_F(CmProgressTest, PrepareNextLevelDerivesTheRoundStage) {
  struct Case {
    int32_t level, mode;
    bool challenge;
    bool ends;
    int32_t stage;
  };
  const Case cases[] = {
      {49, 1, true, false, 4},   {50, 1, true, true, 99},   {50, 1, false, false, 4},
      {50, 4, false, false, 2},  {50, 6, false, false, 10}, {0, 4, false, false, 0},
      {4, 4, false, false, 0},   {5, 4, false, false, 1},   {9, 4, false, false, 1},
      {10, 4, false, false, 2},  {19, 6, false, false, 19}, {20, 6, false, false, 0},
      {47, 6, false, false, 7},  {12, 0, false, false, 2},  {-7, 6, false, false, -7},
      {-7, 1, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("level {} mode {} challenge {}", c.level, c.mode, c.challenge));
    manager_->levelCounter = c.level;
    manager_->mode = c.mode;
    manager_->flags = 0x7000 | (c.challenge ? 0x80 : 0);
    // A marker that no row computes. When the game ends the stage must stay at 99, which shows
    // that the end check leaves before the stage is written.
    manager_->roundStage = 99;
    calls_.clear();
    Cm(fn::CentralManager_PrepareNextLevel);
    const std::vector<std::string> prepared = {"ResetAllSources", "BeginLevel", "ClearRegistries",
                                               "LevelOperationB"};
    EXPECT_EQ(calls_, c.ends ? std::vector<std::string>{"EndGame"} : prepared);
    EXPECT_EQ(manager_->roundStage.get(), c.stage);
  }
}

TEST_F(CmProgressTest, RequestEndGameOnlyEndsTheGame) {
  Cm(fn::CentralManager_RequestEndGame);
  EXPECT_EQ(calls_, (std::vector<std::string>{"EndGame"}));
}

// What counts is the scene being left. The first call leaves scene 7 and does not clear the
// collector; the second leaves scene 2 and clears it ahead of the two scheduling calls. The scene
// itself is not loaded here: a temporary holder object carries a delayed callback and is given a
// limited lifetime.
TEST_F(CmProgressTest, SelectSceneAndScheduleClearsTheCollectorOutsideSceneSeven) {
  Cm(fn::CentralManager_SelectSceneAndSchedule, 2);
  const std::string holder = "New Game Object";
  const std::vector<std::string> scheduled = {
      fmt::format("Delayed.Start({},{},false)", holder, SlotFloatValue(kCmSelectCallbackDelay)),
      fmt::format("DestroyAfter({},{})", holder, SlotFloatValue(kCmSelectHolderLifetime))};
  EXPECT_EQ(calls_, scheduled);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneIndex), 2);
  EXPECT_EQ(manager_->previousSceneIndex.get(), 7);
  ASSERT_TRUE(last_callback_);
  // The callback is bound to the manager and to LoadCurrentScene. The new scene index is already
  // stored at this point, so the load finds it when the delay has run out.
  EXPECT_EQ(last_callback_->target.get().address, manager_.address);
  EXPECT_EQ(last_callback_->method.get(), fn::CentralManager_LoadCurrentScene);

  calls_.clear();
  Cm(fn::CentralManager_SelectSceneAndSchedule, 4);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0], "Collector.Clear");
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneIndex), 4);
}

// The scene indexes one name table and the mode another: scene 2 with mode 3 passes entry 2 of the
// B names to LoadSlots, then entry 3 of the A names to LoadEntries. Each look-up comes just before
// its own call, so the log shows how far a raising call got.
TEST_F(CmProgressTest, SelectNamedEntriesHandsTheNamesAndRaisesWithoutThem) {
  manager_->flags = 2 << 12;
  manager_->mode = 3;
  Cm(fn::CentralManager_SelectNamedEntries);
  EXPECT_EQ(calls_, (std::vector<std::string>{"LoadSlots(" + SlotText(kCmTextNamesB + 2) + ")",
                                              "LoadEntries(" + SlotText(kCmTextNamesA + 3) + ")"}));
  // Scene 7, the index after a reset, has no entry names: the look-up raises before either name
  // operation runs. A mode without names (6) raises after the scene's names were handed over.
  struct Case {
    int32_t scene, mode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {7, 3, {}},
      {7, 6, {}},
      {1, 6, {"LoadSlots(" + SlotText(kCmTextNamesB + 1) + ")"}},
      {6, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("scene {} mode {}", c.scene, c.mode));
    calls_.clear();
    manager_->flags = c.scene << 12;
    manager_->mode = c.mode;
    EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_SelectNamedEntries); }),
              ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(calls_, c.calls);
  }
}

// --- Score balancing ---

TEST_F(CmProgressTest, BalanceScoresPullsTowardTheAverage) {
  SetFloatSlot(kCmBalanceFactorA, 0.1f);
  SetFloatSlot(kCmBalanceFactorB, 0.25f);
  Scores({300, 100, 200});
  Cm(fn::CentralManager_BalanceScores, 0);
  EXPECT_EQ(RecordOf(0)->score.get(), 280u);  // loses round(200 x 0.1)
  EXPECT_EQ(RecordOf(1)->score.get(), 150u);  // gains round(200 x 0.25)
  EXPECT_EQ(RecordOf(2)->score.get(), 250u);  // equal to the average: gains
}

// The loss would be 200 x 2.0 = 400 against a score of 300. Scores are unsigned, so without the
// floor at zero the result would wrap to a huge number. A gain factor of 0 leaves the lower score
// at 100.
TEST_F(CmProgressTest, BalanceScoresNeverTakesAScoreBelowZero) {
  SetFloatSlot(kCmBalanceFactorA, 2.0f);
  SetFloatSlot(kCmBalanceFactorB, 0.0f);
  Scores({300, 100});
  Cm(fn::CentralManager_BalanceScores, 0);
  EXPECT_EQ(RecordOf(0)->score.get(), 0u);
  EXPECT_EQ(RecordOf(1)->score.get(), 100u);
}

// The average divides by the player count, and a count of zero surfaces as a guest exception
// rather than as a silent return.
TEST_F(CmProgressTest, BalanceScoresWithoutPlayersRaisesDivideByZero) {
  manager_->playerCount = 0;
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_BalanceScores, 0); }),
            ExceptionKind::kDivideByZero);
}

TEST_F(CmProgressTest, ResetBonusThresholdsOfEveryPlayer) {
  Scores({1, 2});
  RecordOf(1)->bonusProgress = 7u;
  RecordOf(1)->bonusThreshold = 60000u;
  Cm(fn::CentralManager_ResetBonusThresholds);
  for (int32_t i : {0, 1}) {
    EXPECT_EQ(RecordOf(i)->bonusProgress.get(), 0u);
    EXPECT_EQ(RecordOf(i)->bonusThreshold.get(), 20000u);
  }
  // The count now claims five players while only slots 0 and 1 have records. The loop goes upward
  // and stops at the empty slot 2, hence a null reference; it never gets as far as index 4, which
  // would be out of range.
  manager_->playerCount = 5;
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_ResetBonusThresholds); }),
            ExceptionKind::kNullReference);
}

// --- Counters and the score unlock ---

TEST_F(CmProgressTest, CountersAddUpWithoutAScoreUnlock) {
  NewPlayer(1);
  // Mind the argument order: adding takes player, kind, amount, whereas reading takes kind,
  // player. Both adds go to kind 2 of player 1, giving 5 + 5 = 10, and kind 3 stays at 0.
  Cm(fn::CentralManager_AddPlayerCounter, 1, 2, 5);
  Cm(fn::CentralManager_AddPlayerCounter, 1, 2, 5);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 2, 1), 10);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 3, 1), 0);
  EXPECT_TRUE(calls_.empty());
}

// With an unlock entry in place, each add also compares the new total with the entry's threshold,
// for the entry's kind. Reaching the threshold marks the entry achieved, sets its bit in the
// settings and ends the game. Kind 3 gets to 10 first without effect because the entry watches
// kind 2.
TEST_F(CmProgressTest, ScoreUnlockEntryEndsTheGameWhenItsCounterIsReached) {
  manager_->playerCount = 2;
  NewPlayer(0);
  NewPlayer(1);
  Cm(fn::CentralManager_SetScoreUnlock, true, 5);
  const gref<UnlockEntry> unlock = manager_->scoreUnlock;
  ASSERT_TRUE(unlock);
  unlock->eventKind = 2;
  unlock->eventThreshold = 10u;
  Cm(fn::CentralManager_AddPlayerCounter, 1, 3, 5);  // another kind never fires
  Cm(fn::CentralManager_AddPlayerCounter, 1, 3, 5);
  Cm(fn::CentralManager_AddPlayerCounter, 1, 2, 5);
  EXPECT_TRUE(CallsOf("EndGame").empty());
  Cm(fn::CentralManager_AddPlayerCounter, 1, 2, 5);  // 10 >= 10
  EXPECT_EQ(CallsOf("EndGame").size(), 1u);
  EXPECT_TRUE(unlock->achieved);
  EXPECT_NE(manager_->settings.unlockBits.get() & (1 << 5), 0);

  // The array getter returns one value per counted player for a single kind, indexed by slot:
  // player 0 added nothing and reads 0, player 1 reads 10.
  const Array<int32_t> kind2(Cm<uint32_t>(fn::CentralManager_GetPlayerCounters, 2));
  ASSERT_EQ(kind2->length(), 2u);
  EXPECT_EQ(kind2->at(0), 0);
  EXPECT_EQ(kind2->at(1), 10);
  Cm(fn::CentralManager_ClearPlayerCounters);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 2, 1), 0);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 3, 1), 0);
}

// Reading treats a missing record or a missing counter array as 0, but a player or kind outside
// its table still raises. Player 2 is created before the kind 9 checks because an empty slot would
// return 0 before the kind was used as an index.
TEST_F(CmProgressTest, CounterReadsToleratesAMissingRecordOnly) {
  NewPlayer(1);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 0, 3), 0);  // no record in slot 3
  RecordOf(1)->counters = gref<ArrayOf<int32_t>>();
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 0, 1), 0);  // no counter array
  NewPlayer(2);
  EXPECT_EQ(RaisedKind([&] { Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 0, 4); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(RaisedKind([&] { Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 9, 2); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_AddPlayerCounter, 2, 9, 1); }),
            ExceptionKind::kIndexOutOfRange);
  // Without players the result is an empty array and not a null one, so callers can read its
  // length.
  manager_->playerCount = 0;
  const Array<int32_t> none(Cm<uint32_t>(fn::CentralManager_GetPlayerCounters, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->length(), 0u);
}

// Counters are signed 32-bit values with no saturation: 0x7FFFFFFF + 1 becomes INT32_MIN. A
// counter that wraps this way is negative and falls below its earlier total.
TEST_F(CmProgressTest, CountersWrapAround) {
  NewPlayer(0);
  RecordOf(0)->counters.get()->set(1, 0x7FFFFFFF);
  Cm(fn::CentralManager_AddPlayerCounter, 0, 1, 1);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCounter, 1, 0), INT32_MIN);
}

// Switching on while an entry exists reuses it: the bit index is updated from 5 to 6 and the event
// threshold of 10 survives. Switching off drops the entry, so the next switch-on builds a new
// object whose threshold starts at 0.
TEST_F(CmProgressTest, ScoreUnlockIsMadeOnceAndDroppedWhenSwitchedOff) {
  Cm(fn::CentralManager_SetScoreUnlock, true, 5);
  const gref<UnlockEntry> first = manager_->scoreUnlock;
  ASSERT_TRUE(first);
  first->eventThreshold = 10u;
  Cm(fn::CentralManager_SetScoreUnlock, true, 6);
  EXPECT_EQ(manager_->scoreUnlock.get(), first);
  EXPECT_EQ(first->bitIndex.get(), 6);
  EXPECT_EQ(first->eventThreshold.get(), 10u);
  Cm(fn::CentralManager_SetScoreUnlockValue, 300);
  EXPECT_EQ(first->totalThreshold.get(), 300u);

  Cm(fn::CentralManager_SetScoreUnlock, false, 0);
  EXPECT_FALSE(manager_->scoreUnlock);
  Cm(fn::CentralManager_SetScoreUnlockValue, 400);  // nothing to set
  Cm(fn::CentralManager_SetScoreUnlock, true, 5);
  ASSERT_TRUE(manager_->scoreUnlock);
  EXPECT_NE(manager_->scoreUnlock.get(), first);
  EXPECT_EQ(manager_->scoreUnlock.get()->eventThreshold.get(), 0u);
  EXPECT_EQ(manager_->scoreUnlock.get()->bitIndex.get(), 5);
}

// The result is the masked bit and not 0 or 1, so callers must test it against zero: bit 19 of
// 0x80002 returns 0x80000. The shift count uses its low five bits, so 33 acts as 33 - 32 = 1 and
// returns 2.
TEST_F(CmProgressTest, IsUnlockedTestsOneBit) {
  manager_->settings.unlockBits = 0x80002;
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_IsUnlocked, 19), 0x80000);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_IsUnlocked, 20), 0);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_IsUnlocked, 33), 2);
}

// --- Effect object, slot objects, controller order ---

TEST_F(CmProgressTest, EffectObjectIsMadeOnceAndStartedEveryTime) {
  ProvideEffectPrefab();
  Cm(fn::CentralManager_ShowEffectAt, 1.0f, 2.0f, 3.0f);
  const uint32_t effect = manager_->effectObject.get().address;
  ASSERT_TRUE(eng().scene().IsAlive(effect));
  Cm(fn::CentralManager_ShowEffectAt, 4.0f, 5.0f, 6.0f);
  Cm(fn::CentralManager_ShowEffectAtTimed, 7.0f, 8.0f, 9.0f, 0.5f);
  EXPECT_EQ(manager_->effectObject.get().address, effect);
  EXPECT_EQ(eng().scene().ObjectsOfClass(fader_class_).size(),
            2u);  // the prefab's and the one copy
  EXPECT_EQ(calls_, (std::vector<std::string>{"Fader.Begin(1,2,3)", "Fader.Begin(4,5,6)",
                                              "Fader.BeginTimed(7,8,9;0.5)"}));
  // A destroyed effect object is made again.
  eng().scene().Destroy(effect);
  // Destruction takes effect at the end of the frame, so a step is needed before the manager can
  // see that its stored object is gone.
  eng().Step(script().ctx(), 0.0f);
  Cm(fn::CentralManager_ShowEffectAt, 1.0f, 1.0f, 1.0f);
  EXPECT_NE(manager_->effectObject.get().address, effect);
}

// The resource registered under the prefab name is a component, so the cast to a game object
// fails. effectObject must stay empty, or a later call would take the failed attempt for a usable
// effect.
TEST_F(CmProgressTest, EffectPrefabThatIsNoGameObjectRaisesInvalidCast) {
  engine::GameObject* prefab = eng().scene().CreateGameObject("Wrong");
  engine::ScriptBehaviour* fader = eng().scene().AddScript(prefab, fader_class_, &script().ctx());
  eng().scenes().RegisterResource(SlotText(kCmEffectPrefabName), fader->wrapper);  // a component
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_ShowEffectAt, 0.0f, 0.0f, 0.0f); }),
            ExceptionKind::kInvalidCast);
  EXPECT_FALSE(manager_->effectObject);
}

// Two triples are passed and they go to different places: the first (1,2,3) is handed to the
// fader, the last (4,5,6) becomes the object's world position. Distinct numbers make a swap
// visible.
TEST_F(CmProgressTest, EffectWithRotationAndPositionMovesTheEffectObject) {
  ProvideEffectPrefab();
  Quaternion rotation{0.0f, 1.0f, 0.0f, 0.0f};
  Cm(fn::CentralManager_ShowEffectAtPose, 1.0f, 2.0f, 3.0f, rotation, 4.0f, 5.0f, 6.0f);
  engine::Transform* t =
      eng().scene().FindGameObject(manager_->effectObject.get().address)->transform;
  const engine::Vec3 p = eng().scene().WorldPosition(t);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, 5.0f);
  EXPECT_EQ(p.z, 6.0f);
  EXPECT_EQ(eng().scene().WorldRotation(t), (engine::Quat{0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"Fader.Begin(1,2,3)"}));
}

// The slot receives an inactive copy of the prefab. In scene 5 the renderers of children with the
// special name are disabled on the copy. Two such children surround "Body", so stopping at the
// first match would fail. Scene 2 runs second with the same prefab and expects its renderers
// enabled, which also shows that scene 5 did not alter the prefab.
TEST_F(CmProgressTest, SetSlotObjectHidesTheNamedRenderersInSceneFive) {
  engine::GameObject* prefab = eng().scene().CreateGameObject("Model");
  eng().render().AddRenderer(prefab);
  const std::string hidden = SlotText(kCmHiddenRendererName);
  for (const std::string& name : {hidden, std::string("Body"), hidden}) {
    engine::GameObject* part = eng().scene().CreateGameObject(name);
    eng().render().AddRenderer(part);
    eng().scene().SetParent(part->transform, prefab->transform);
  }
  for (const int32_t scene : {5, 2}) {
    SCOPED_TRACE(scene);
    manager_->flags = scene << 12;
    Cm(fn::CentralManager_SetSlotObject, prefab->wrapper, 1);
    const uint32_t copy = manager_->slotObjects.get()->at(1).address;
    ASSERT_NE(copy, 0u);
    ASSERT_NE(copy, prefab->wrapper);
    engine::GameObject* go = eng().scene().FindGameObject(copy);
    EXPECT_FALSE(go->active_self);
    const auto enabled_of = [&](engine::GameObject* o) {
      for (engine::Component* c : o->components) {
        if (auto* r = eng().scene().FindAs<engine::Renderer>(c->wrapper)) return r->enabled;
      }
      ADD_FAILURE() << "no renderer on " << o->name;
      return false;
    };
    EXPECT_TRUE(enabled_of(go));
    for (engine::Transform* child : go->transform->children) {
      const bool special = child->game_object->name == hidden;
      EXPECT_EQ(enabled_of(child->game_object), !(special && scene == 5)) << child->game_object->name;
    }
  }
  EXPECT_EQ(Cm<uint32_t>(fn::CentralManager_GetSlotObjects), manager_->slotObjects.get().address);
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_SetSlotObject, prefab->wrapper, 4); }),
            ExceptionKind::kIndexOutOfRange);
}

// The chosen controller goes first and the others follow in ascending order. The rows share one
// manager, yet the order is built afresh each time: after (2,0,1,3), choosing 3 gives (3,0,1,2)
// and not (3,2,0,1). The human count is sent again with its value unchanged.
TEST_F(CmProgressTest, MoveControllerToFirstSlotRotatesTheTable) {
  manager_->humanPlayerCount = 2;
  struct Case {
    uint32_t k;
    const char* order;
  };
  for (const Case& c : {Case{0, "Order(0,1,2,3)"}, Case{2, "Order(2,0,1,3)"}, Case{3, "Order(3,0,1,2)"},
                        Case{1, "Order(1,0,2,3)"}}) {
    SCOPED_TRACE(c.k);
    calls_.clear();
    Cm(fn::CentralManager_MoveControllerToFirstSlot, c.k);
    EXPECT_EQ(calls_, (std::vector<std::string>{c.order, "HumanCount(2)"}));
    EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFirstSlotController), static_cast<int32_t>(c.k));
  }
}

// The index is checked before the table is touched, so a refused call leaves the earlier order
// (2,0,1,3) intact and sends nothing. 0xFFFFFFFF covers a -1 passed as unsigned.
TEST_F(CmProgressTest, MoveControllerToFirstSlotRefusesAControllerWithoutASlotBeforeWriting) {
  Cm(fn::CentralManager_MoveControllerToFirstSlot, 2u);
  calls_.clear();
  for (const uint32_t k : {4u, 0xFFFFFFFFu}) {
    EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_MoveControllerToFirstSlot, k); }),
              ExceptionKind::kIndexOutOfRange);
  }
  EXPECT_TRUE(calls_.empty());
  const gref<ArrayOf<int32_t>> table = manager_->controllerOfSlot;
  EXPECT_EQ(std::vector<int32_t>({table->at(0), table->at(1), table->at(2), table->at(3)}),
            std::vector<int32_t>({2, 0, 1, 3}));
  manager_->controllerOfSlot = gref<ArrayOf<int32_t>>(script().NewArray<int32_t>({}));
  EXPECT_EQ(RaisedKind([&] { Cm<int32_t>(fn::CentralManager_GetFirstSlotController); }),
            ExceptionKind::kIndexOutOfRange);
}

TEST_F(CmProgressTest, PassToMessageLabelAttachesTheLabelToTheObject) {
  // The stub adds " elsewhere" to its note when the label it receives is not the manager's own, so
  // a single string comparison checks both the label and the parent.
  script().BindStub(stub::MessageLabel_AttachTo, [this](uint32_t label, uint32_t parent) {
    Note(fmt::format("Label.AttachTo({}){}", parent,
                     label == manager_->messageLabel.get().address ? "" : " elsewhere"));
  });
  const uint32_t parent = eng().scene().CreateGameObject("Anchor")->wrapper;
  Cm(fn::CentralManager_PassToMessageLabel, parent);
  EXPECT_EQ(calls_, (std::vector<std::string>{fmt::format("Label.AttachTo({})", parent)}));
}

}  // namespace
}  // namespace game_test
