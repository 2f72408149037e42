// The central manager's player counts, the set-up before a scene load (with the local player fix
// bound over it), the controllers, the flag word, the scene loads, the mode cue and the random
// match, through their guest entries.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_setup_fixture.h"
#include "patch_support.h"
#include "support/process.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Drives the manager's setters and scene calls through their guest entries and checks two things:
// the fields left in the manager and calls_, the ordered text record of outgoing calls. A test
// that makes several calls clears calls_ in between, because the comparisons are against the whole
// record.
class CmSetupTest : public CmSetupFixture {
 protected:
  // Writes the three fields directly, past the setters and their rules, so a case can start from a
  // combination the setters would not leave, such as 0 players with 3 computers.
  void Counts(int32_t players, int32_t humans, int32_t computers) {
    manager_->playerCount = players;
    manager_->humanPlayerCount = humans;
    manager_->computerPlayerCount = computers;
  }
  void ExpectCounts(int32_t players, int32_t humans, int32_t computers) {
    EXPECT_EQ(manager_->playerCount.get(), players);
    EXPECT_EQ(manager_->humanPlayerCount.get(), humans);
    EXPECT_EQ(manager_->computerPlayerCount.get(), computers);
  }
  // The index is the player slot and the value is the controller that serves it. The managed array
  // has four elements and its set() is bounds-checked, so a table must not be longer than four.
  void SetControllers(std::vector<int32_t> table) {
    for (uint32_t i = 0; i < table.size(); ++i) manager_->controllerOfSlot.get()->set(i, table[i]);
  }
};

// The count is stored as given, while the flags depend on whether it is at most 1 when taken
// unsigned: 0 and 1 set 0x4 and clear 0x1, 2 does the reverse, and so does -1, which is 4294967295
// unsigned.
TEST_F(CmSetupTest, SetPlayerCountLogsAndSetsOneOfTheTwoPlayerFlags) {
  struct Case {
    int32_t n;
    int32_t set, cleared;
  };
  for (const Case& c : {Case{1, 0x4, 0x1}, Case{2, 0x1, 0x4}, Case{0, 0x4, 0x1}, Case{-1, 0x1, 0x4}}) {
    SCOPED_TRACE(c.n);
    // Starting with the opposite flag set shows that the call clears it as well as setting its
    // own. The 0x7000 part is scene index 7 and has to survive the change.
    manager_->flags = 0x7000 | c.cleared;
    calls_.clear();
    Cm(fn::CentralManager_SetPlayerCount, c.n);
    EXPECT_EQ(manager_->playerCount.get(), c.n);
    EXPECT_EQ(manager_->flags.get(), 0x7000 | c.set);
    EXPECT_EQ(calls_, (std::vector<std::string>{fmt::format("Log(CentralManager: player count {})", c.n)}));
    EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetPlayerCount), c.n);
  }
}

// An accepted human count cuts the computers to the room left below four, then raises the player
// count to the sum if it was smaller. A refused count changes no field.
TEST_F(CmSetupTest, SetHumanPlayersKeepsTheCountsConsistentAndAlwaysHandsTheCountOn) {
  struct Case {
    const char* name;
    int32_t players, humans, computers, n;
    int32_t players_after, humans_after, computers_after;
  };
  // In the first case 2 humans leave room for 4 - 2 = 2 computers, so 3 become 2 and the player
  // count rises from 0 to 4. In the last, 1 human and 2 computers raise the count from 1 to 3.
  const Case cases[] = {
      {"computers cut", 0, 0, 3, 2, 4, 2, 2},
      {"refused above four", 1, 1, 3, 5, 1, 1, 3},
      {"refused negative", 1, 1, 3, -1, 1, 1, 3},
      {"larger player count stays", 4, 0, 0, 1, 4, 1, 0},
      {"player count raised to the sum", 1, 0, 2, 1, 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counts(c.players, c.humans, c.computers);
    calls_.clear();
    script().Call(fn::CentralManager_SetHumanPlayers, manager_.address, c.n);
    ExpectCounts(c.players_after, c.humans_after, c.computers_after);
    // The count handed on is the one in the field afterwards, not the argument: the refused 5 and
    // -1 both still produce HumanCount(1).
    EXPECT_EQ(calls_, (std::vector<std::string>{fmt::format("HumanCount({})", c.humans_after)}));
    EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetHumanPlayers), c.humans_after);
  }
}

// Unlike the human setter, this one sets the player count to the sum of humans and computers even
// when that lowers it. With 1 human, going from 3 computers to 1 takes the player count from 4 to
// 2.
TEST_F(CmSetupTest, SetComputerPlayersResetsTheSourcesOfTheSlotsAtOrAboveTheOldCount) {
  SetControllers({3, 2, 1, 0});
  Counts(4, 1, 3);
  Cm(fn::CentralManager_SetComputerPlayers, 1);
  // Only index 3 is not below the old count 3; its controller is 0.
  EXPECT_EQ(calls_, (std::vector<std::string>{"ResetSource(0)"}));
  ExpectCounts(2, 1, 1);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetComputerPlayers), 1);

  calls_.clear();
  Cm(fn::CentralManager_SetComputerPlayers, 3);  // raising resets nothing
  EXPECT_TRUE(calls_.empty());
  ExpectCounts(4, 1, 3);

  Counts(4, 1, 0);
  Cm(fn::CentralManager_SetComputerPlayers, 0);  // the player count follows the sum, also downwards
  ExpectCounts(1, 1, 0);

  Counts(0, 2, 0);
  // 2 humans and 5 computers would make 7, over the limit of four, so the computers are cut to 4 -
  // 2 = 2 and the player count becomes 4.
  Cm(fn::CentralManager_SetComputerPlayers, 5);  // capped by the humans
  ExpectCounts(4, 2, 2);

  Counts(0, 2, 0);
  Cm(fn::CentralManager_SetComputerPlayers, -1);  // 2 + -1 is 1, unsigned: stored as it is
  ExpectCounts(1, 2, -1);
}

// A slot that is not below the player count is replaced by 0 rather than ignored. The comparison
// is unsigned, so -1 counts as a very large slot and also gives 0.
TEST_F(CmSetupTest, SetTimedPlayerAcceptsOnlySlotsBelowThePlayerCount) {
  manager_->playerCount = 4;
  for (const auto& [slot, stored] : std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {0, 0}, {4, 0}, {5, 0}, {-1, 0}}) {
    SCOPED_TRACE(slot);
    // 9 is a value no case expects, so a call that left the field alone would fail, also in the
    // cases that expect 0.
    manager_->timedPlayer = 9;
    Cm(fn::CentralManager_SetTimedPlayer, slot);
    EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetTimedPlayer), stored);
  }
}

// Controller 1 stays disconnected throughout, so no call for it may appear, even where a slot is
// mapped to it.
TEST_F(CmSetupTest, ControllerValuesGoToConnectedControllersOnly) {
  connected_[0] = connected_[2] = connected_[3] = true;
  Cm(fn::CentralManager_ApplyToAllControllers, 7);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Value(0,7)", "Value(2,7)", "Value(3,7)"}));

  calls_.clear();
  SetControllers({2, 0, 1, 3});
  // Slot 0 maps to controller 2, which gets the 7. The other connected controllers get 0 instead
  // of being skipped, and the calls go in controller order.
  Cm(fn::CentralManager_ApplyToFirstPlayerController, 7);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Value(0,0)", "Value(2,7)", "Value(3,0)"}));

  // By slot: slots 0 and 1 are human, their controllers 2 and 0 get the value.
  calls_.clear();
  manager_->humanPlayerCount = 2;
  Cm(fn::CentralManager_ApplyToHumanControllers, 7);
  // The order is now that of the slots: slot 0 gives controller 2, slot 1 gives controller 0, slot
  // 2 maps to the disconnected controller 1 and is skipped, and slot 3 is not human, so controller
  // 3 gets 0.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Value(2,7)", "Value(0,7)", "Value(3,0)"}));
}

// One word holds single-bit flags in its low part, a small field from bit 9 and the scene index
// from bit 12. Each operation must leave the parts it does not own as they were.
TEST_F(CmSetupTest, FlagWordOperations) {
  manager_->flags = 0x7040;
  // One shared bit is enough: 0x41 matches through 0x40 although bit 0x1 is clear. A mask of 0
  // shares no bit with anything and gives false.
  EXPECT_TRUE(Cm<bool>(fn::CentralManager_HasFlag, 0x41));
  EXPECT_FALSE(Cm<bool>(fn::CentralManager_HasFlag, 0x81));
  EXPECT_FALSE(Cm<bool>(fn::CentralManager_HasFlag, 0));

  manager_->flags = 0x70C0;
  Cm(fn::CentralManager_ClearFlag, 0x80);
  EXPECT_EQ(manager_->flags.get(), 0x7040);
  Cm(fn::CentralManager_ClearFlag, 0x80);  // not set: nothing changes
  EXPECT_EQ(manager_->flags.get(), 0x7040);
  Cm(fn::CentralManager_SetFlag, 0x100);
  EXPECT_EQ(manager_->flags.get(), 0x7140);

  manager_->flags = 0x7000;
  Cm(fn::CentralManager_SetFlagField, 2);
  // The value 2 is stored as 2 << 9 = 0x400, beside the untouched scene index 0x7000.
  EXPECT_EQ(manager_->flags.get(), 0x7400);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetFlagField), 2);

  manager_->flags = 0x7080;
  manager_->previousFlag80 = false;
  // Setting the index first saves the old one, 7, and the state of flag 0x80. Only the index bits
  // of the word are then replaced, so 0x7080 becomes 0x3080 and the flag stays set.
  Cm(fn::CentralManager_SetSceneIndex, 3);
  EXPECT_EQ(manager_->flags.get(), 0x3080);
  EXPECT_EQ(manager_->previousSceneIndex.get(), 7);
  EXPECT_TRUE(manager_->previousFlag80);
  EXPECT_EQ(Cm<int32_t>(fn::CentralManager_GetSceneIndex), 3);
}

// The getter takes its index from the flag word, the setter from its argument. Writing element 2
// is therefore visible at once while the scene index is 2.
TEST_F(CmSetupTest, SceneNamesAreReadAndWrittenWithTheirIndexChecks) {
  manager_->flags = 0x2000;
  EXPECT_EQ(script().ReadString(Cm<uint32_t>(fn::CentralManager_GetSceneName)), "Level3");
  Cm(fn::CentralManager_SetSceneName, 2, script().NewString("Other"));
  EXPECT_EQ(script().ReadString(Cm<uint32_t>(fn::CentralManager_GetSceneName)), "Other");
  // The index bits now read 15. The scene name table has 15 elements, 0 to 14, so 15 is the first
  // index past its end.
  manager_->flags = 0xF000;
  EXPECT_EQ(RaisedKind([&] { Cm<uint32_t>(fn::CentralManager_GetSceneName); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_SetSceneName, 15, script().NewString("x")); }),
            ExceptionKind::kIndexOutOfRange);
}

// The main table is used for table index 0, in mode 5, and when table 1 has no element for the
// scene. Loads from the main table are logged; those from tables 1 and 2 are not. The scene event
// follows even when no table matches and nothing is loaded.
TEST_F(CmSetupTest, LoadCurrentSceneChoosesTheTableAndTheElement) {
  struct Case {
    const char* name;
    int32_t mode, index, table;
    std::vector<std::string> calls;
  };
  const std::string factor = fmt::format("SetTimeFactor({})", SlotFloatValue(kCmLoadTimeFactor));
  const std::string event = "SceneEvent(SceneLoaded,1)";
  // Mode 5 adds 9 to the scene index, so 2 reads element 11, Arena1, but index 7 is left as it is.
  // Table 1 has six elements, so index 6 falls back to the main table and gives BonusLevel.
  const Case cases[] = {
      {"mode 5 moves past the first nine", 5, 2, 0,
       {factor, "Log(CentralManager: loading scene Arena1)", "Load(Arena1)", event}},
      {"mode 5 keeps 7", 5, 7, 0, {factor, "Log(CentralManager: loading scene MainMenu)", "Load(MainMenu)", event}},
      {"table 1 without element 6", 1, 6, 1,
       {factor, "Log(CentralManager: loading scene BonusLevel)", "Load(BonusLevel)", event}},
      {"table 1", 1, 5, 1, {factor, "Load(Level6B)", event}},
      {"table 2", 1, 0, 2, {factor, "Load(" + SlotText(kCmSceneNamesC) + ")", event}},
      {"table 3 loads nothing", 1, 2, 3, {factor, event}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_->mode = c.mode;
    // The scene index sits from bit 12 upwards, so this sets the index and clears all flags.
    manager_->flags = c.index << 12;
    manager_->sceneTableIndex = c.table;
    calls_.clear();
    Cm(fn::CentralManager_LoadCurrentScene);
    EXPECT_EQ(calls_, c.calls);
  }
  // In mode 5 scene 6 becomes 15, past the table: nothing is loaded.
  manager_->mode = 5;
  manager_->flags = 6 << 12;
  manager_->sceneTableIndex = 0;
  calls_.clear();
  EXPECT_EQ(RaisedKind([&] { Cm(fn::CentralManager_LoadCurrentScene); }),
            ExceptionKind::kIndexOutOfRange);
  // The time factor is set before the name is looked up, so it is already recorded when the
  // exception is raised. The log, the load and the scene event never happen.
  EXPECT_EQ(calls_, (std::vector<std::string>{factor}));
}

// Mode 5 and table 1 are set to show that a reload ignores both: scene 2 gives Level3 from the
// main table, not Arena1. Neither load touches the time factor or sends the scene event.
TEST_F(CmSetupTest, ReloadAndFixedSceneLoads) {
  manager_->mode = 5;
  manager_->sceneTableIndex = 1;
  manager_->flags = 2 << 12;
  Cm(fn::CentralManager_ReloadScene);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Log(CentralManager: loading scene Level3)", "Load(Level3)"}));
  calls_.clear();
  Cm(fn::CentralManager_LoadFixedScene);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Load(" + SlotText(kCmFixedSceneName) + ")"}));
}

// The layouts text is picked by scene index and the theme text by mode: mode 4 takes the second
// theme, mode 1 the first. Both are loaded before Collect runs.
TEST_F(CmSetupTest, ShowSceneTitleHandsTheTitleTextsToTheCollector) {
  manager_->mode = 4;
  manager_->flags = 2 << 12;
  Cm(fn::CentralManager_ShowSceneTitle);
  EXPECT_EQ(calls_, (std::vector<std::string>{"LoadTheme(" + SlotText(kCmTextNamesC + 1) + ")",
                                              "LoadLayouts(" + SlotText(kCmTextNamesB + 2) + ")",
                                              "Collect"}));
  calls_.clear();
  manager_->mode = 1;
  manager_->flags = 0;
  Cm(fn::CentralManager_ShowSceneTitle);
  EXPECT_EQ(calls_.front(), "LoadTheme(" + SlotText(kCmTextNamesC) + ")");
  calls_.clear();
  // The layouts table has six texts, 0 to 5. With none for scene 7 the method returns before
  // making any call, so not even the theme is loaded.
  manager_->flags = 7 << 12;  // no title text for scene 7
  Cm(fn::CentralManager_ShowSceneTitle);
  EXPECT_TRUE(calls_.empty());
}

// Only mode 0 looks further: flag 0x80 wins over the score unlock, and without either it has a cue
// of its own. Modes outside 0 to 6 fall back to the cue of mode 2.
TEST_F(CmSetupTest, StartModeCueChoosesOneCue) {
  struct Case {
    int32_t mode;
    bool challenge, unlock;
    const char* call;
  };
  const Case cases[] = {
      {0, true, true, "CueA(7)"}, {0, false, true, "CueA(8)"}, {0, false, false, "CueB(2)"},
      {1, false, false, "CueA(5)"}, {2, false, false, "CueB(1)"}, {3, false, false, "CueB(3)"},
      {4, false, false, "CueB(6)"}, {5, false, false, "CueB(9)"}, {6, false, false, "CueA(4)"},
      {7, false, false, "CueB(1)"}, {-1, false, false, "CueB(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    manager_->mode = c.mode;
    manager_->flags = 0x7000 | (c.challenge ? 0x80 : 0);
    if (c.unlock) {
      // The same manager serves every case, so the unlock is written on both branches; otherwise a
      // true from one case would carry over into the next.
      Cm(fn::CentralManager_SetScoreUnlock, true, 3);
    } else {
      Cm(fn::CentralManager_SetScoreUnlock, false, 0);
    }
    calls_.clear();
    Cm(fn::CentralManager_StartModeCue);
    EXPECT_EQ(calls_, (std::vector<std::string>{c.call}));
  }
}

// The result is random, so each round checks rules that hold for whichever mode comes up rather
// than one expected match. Over 60 rounds every starting mode from 0 to 6 and every level from 0
// to 29 is used.
TEST_F(CmSetupTest, ChooseRandomMatchNeverLeavesModeTwoOrFive) {
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    manager_->mode = round % 7;
    manager_->levelCounter = round % 30;
    // Put back every round because mode 6 changes it to 120; the check further down relies on 10
    // for the other modes.
    manager_->timeLimit = 10u;
    calls_.clear();
    Cm(fn::CentralManager_ChooseRandomMatch);
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front(), "PrepareMatch");
    // The mode passed on in the last call must be the one left in the field, so SetMode comes
    // after the choice is final.
    EXPECT_EQ(calls_.back(), fmt::format("SetMode({})", manager_->mode.get()));
    const int32_t mode = manager_->mode;
    const int32_t scene = Cm<int32_t>(fn::CentralManager_GetSceneIndex);
    const int32_t level = round % 30;
    EXPECT_NE(mode, 2);
    EXPECT_NE(mode, 5);
    // The human count is compared with itself and so is not checked here; only the 1 player and
    // the 0 computers are.
    ExpectCounts(1, manager_->humanPlayerCount.get(), 0);
    switch (mode) {
      case 0:
        EXPECT_EQ(scene, 5);
        // The target grows by 500 per level up to a cap: level 0 gives 2000, level 10 gives 7000,
        // and from level 16 it stays at 10000.
        EXPECT_EQ(manager_->scoreTarget.get(), std::clamp(level * 500 + 2000, 2000, 10000));
        break;
      case 3:
        // Starts higher than the other modes: level 0 gives 5000 and the cap of 15000 is reached
        // at level 20.
        EXPECT_EQ(manager_->scoreTarget.get(), std::clamp(level * 500 + 5000, 5000, 15000));
        break;
      case 6:
        EXPECT_EQ(scene, 6);
        EXPECT_EQ(manager_->timeLimit.get(), 120u);
        EXPECT_EQ(manager_->scoreTarget.get(), 0);
        EXPECT_EQ(manager_->sceneTableIndex.get(), 0);
        break;
      default:
        // Same start as mode 0 but a lower cap, 8000, reached at level 12.
        EXPECT_EQ(manager_->scoreTarget.get(), std::clamp(level * 500 + 2000, 2000, 8000));
        break;
    }
    if (mode != 6) {
      EXPECT_EQ(manager_->timeLimit.get(), 10u);
      EXPECT_GE(manager_->sceneTableIndex.get(), 0);
      EXPECT_LT(manager_->sceneTableIndex.get(), 3);
    }
    // Modes 0 and 6 have fixed scenes, 5 and 6, checked in the switch. The others may get any of
    // the six scenes 0 to 5.
    if (mode != 0 && mode != 6) {
      EXPECT_GE(scene, 0);
      EXPECT_LT(scene, 6);
    }
  }
}

// --- The set-up before a scene load, through the patched entry ---

class CmSetUpPlayersTest : public CmSetupTest {
 protected:
  // A fatal assertion in the base set-up only leaves that function, so its failure has to be
  // tested here before the prefab is added to a fixture that may be half built.
  void SetUp() override {
    CmSetupTest::SetUp();
    if (HasFatalFailure()) return;
    ProvideEffectPrefab();
  }
};

// The scene load is only scheduled here: the test checks the callback given to the delayed call
// and does not run it, which is why no Load appears among the calls.
TEST_F(CmSetUpPlayersTest, PlainSceneShowsTheEffectCuesAndSchedulesTheSceneLoad) {
  LoadSceneNamed("Level1");
  manager_->gameState = 1;
  manager_->sceneTableIndex = 2;
  Cm(fn::CentralManager_SetUpPlayers);
  EXPECT_EQ(manager_->gameState.get(), 0);
  EXPECT_EQ(manager_->sceneTableIndex.get(), 0);
  ExpectCounts(kInitialPlayerCount, 0, 0);  // a new manager: the fix does not apply
  ASSERT_TRUE(manager_->effectObject);
  const std::string effect = eng().scene().NameOf(manager_->effectObject.get().address);
  // The five effect constants lie in consecutive slots: the first three go to the fader, the last
  // two to the delayed start.
  EXPECT_EQ(
      calls_,
      (std::vector<std::string>{
          fmt::format("Fader.Begin({},{},{})", SlotFloatValue(kCmSceneEffect),
                      SlotFloatValue(kCmSceneEffect + 1), SlotFloatValue(kCmSceneEffect + 2)),
          "CueA(1)",
          fmt::format("Delayed.StartAtRate({},{},true,{})", effect,
                      SlotFloatValue(kCmSceneEffect + 3), SlotFloatValue(kCmSceneEffect + 4))}));
  // The callback must be bound to this manager and to LoadCurrentScene, so that the load, when it
  // fires, uses the scene index and table held by the manager at that moment.
  ASSERT_TRUE(last_callback_);
  EXPECT_EQ(last_callback_->target.get().address, manager_.address);
  EXPECT_EQ(last_callback_->method.get(), fn::CentralManager_LoadCurrentScene);
  EXPECT_FALSE(script().logs().contains("PC player setup"));
}

// 0x7080 is scene index 7 with flag 0x80. With that flag the table index 2 is kept, where the
// plain scene above resets it to 0.
TEST_F(CmSetUpPlayersTest, ChallengeKeepsTheSceneTable) {
  LoadSceneNamed("Level1");
  manager_->flags = 0x7080;
  manager_->sceneTableIndex = 2;
  Cm(fn::CentralManager_SetUpPlayers);
  EXPECT_EQ(manager_->sceneTableIndex.get(), 2);
}

// In this scene the registries are cleared first, the effect uses its own set of constants, and no
// cue is played. The effect object is also given a fixed position and rotation.
TEST_F(CmSetUpPlayersTest, MainMenuScenePlacesTheEffectObject) {
  LoadSceneNamed(SlotText(kCmSceneNames + kCmTitleSceneElement));
  Cm(fn::CentralManager_SetUpPlayers);
  ASSERT_TRUE(manager_->effectObject);
  const uint32_t effect = manager_->effectObject.get().address;
  EXPECT_EQ(
      calls_,
      (std::vector<std::string>{
          "ClearRegistries",
          fmt::format("Fader.Begin({},{},{})", SlotFloatValue(kCmTitleEffect),
                      SlotFloatValue(kCmTitleEffect + 1), SlotFloatValue(kCmTitleEffect + 2)),
          fmt::format("Delayed.StartAtRate({},{},true,{})", eng().scene().NameOf(effect),
                      SlotFloatValue(kCmTitleEffect + 3), SlotFloatValue(kCmTitleEffect + 4))}));
  engine::Transform* t = eng().scene().FindGameObject(effect)->transform;
  const engine::Vec3 p = eng().scene().WorldPosition(t);
  EXPECT_FLOAT_EQ(p.x, SlotFloatValue(kCmTitlePosition));
  EXPECT_FLOAT_EQ(p.y, SlotFloatValue(kCmTitlePosition + 1));
  EXPECT_FLOAT_EQ(p.z, SlotFloatValue(kCmTitlePosition + 2));
  // The angles are constants but the scene holds a quaternion, so the expected value is built from
  // them and compared component by component with a small tolerance for rounding.
  const engine::Quat expected =
      engine::Quat::Euler(SlotFloatValue(kCmTitleAngles), SlotFloatValue(kCmTitleAngles + 1),
                          SlotFloatValue(kCmTitleAngles + 2));
  const engine::Quat q = eng().scene().WorldRotation(t);
  EXPECT_NEAR(q.x, expected.x, 1e-6);
  EXPECT_NEAR(q.y, expected.y, 1e-6);
  EXPECT_NEAR(q.z, expected.z, 1e-6);
  EXPECT_NEAR(q.w, expected.w, 1e-6);
}

// The correction applies when all three counts are 0. It runs ahead of the set-up, so the set-up
// already works with one player and one human.
TEST_F(CmSetUpPlayersTest, NoPlayersSetUpGivesOneLocalHumanBeforeTheMethodRuns) {
  LoadSceneNamed("Level1");
  Counts(0, 0, 0);
  manager_->mode = 3;
  Cm(fn::CentralManager_SetUpPlayers);
  ExpectCounts(1, 1, 0);
  EXPECT_EQ(script().logs().matching("PC player setup: initialized one local human before scene load "
                            "(previous player count: 0)").size(), 1u);
  // The human count went on before the set-up's own work.
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.front(), "HumanCount(1)");
  EXPECT_LT(IndexOf("HumanCount(1)"), IndexOf("CueA(1)"));
  // The trace line of the counts belongs to the visibility switch.
  const auto traced = script().logs().matching("ZAND_SETUP");
  if (zandrel::patch::VisibilityTraceOn()) {
    ASSERT_EQ(traced.size(), 1u);
    // The trace shows zeros although the counts end as 1, 1 and 0, so it is written before the
    // correction.
    EXPECT_NE(traced[0].find("ZAND_SETUP mode=3 players=0 humans=0 ai=0"), std::string::npos);
  } else {
    EXPECT_TRUE(traced.empty());
  }
}

// A single count other than 0, even a negative one, is enough to prevent the correction. The twin
// entry gets all zeros and still keeps them, which shows that the correction is bound to the first
// entry alone.
TEST_F(CmSetUpPlayersTest, AnyCountSetOrTheTwinEntryLeavesTheCountsAlone) {
  LoadSceneNamed("Level1");
  struct Case {
    const char* name;
    uint32_t entry;
    int32_t players, humans, computers;
  };
  const Case cases[] = {
      {"one computer player", fn::CentralManager_SetUpPlayers, 0, 0, 1},
      {"negative player count", fn::CentralManager_SetUpPlayers, -1, 0, 0},
      {"one human", fn::CentralManager_SetUpPlayers, 0, 1, 0},
      {"twin entry", fn::CentralManager_SetUpPlayers_Twin, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counts(c.players, c.humans, c.computers);
    // Log and calls are emptied for each case, since the checks for absent text would otherwise
    // also see what earlier cases left.
    script().logs().clear();
    calls_.clear();
    script().Call(c.entry, manager_.address);
    ExpectCounts(c.players, c.humans, c.computers);
    EXPECT_FALSE(script().logs().contains("PC player setup"));
    EXPECT_TRUE(CallsOf("HumanCount").empty());
    EXPECT_FALSE(CallsOf("Delayed.StartAtRate").empty());  // the method itself ran
  }
}

// Run by the test below in a child process with the visibility switch on: the counts are printed
// unsigned, and a negative count prevents the correction.
TEST_F(CmSetUpPlayersTest, DISABLED_TracedNegativeCountIsPrintedUnsigned) {
  // The trace line checked below exists only with the switch on, so running this test without it
  // fails here with a clear cause.
  ASSERT_TRUE(zandrel::patch::VisibilityTraceOn());
  LoadSceneNamed("Level1");
  Counts(-1, 0, 0);
  manager_->mode = 1;
  Cm(fn::CentralManager_SetUpPlayers);
  ExpectCounts(-1, 0, 0);
  // -1 has all 32 bits set and prints as 2^32 - 1 = 4294967295.
  EXPECT_EQ(script().logs().matching("ZAND_SETUP mode=1 players=4294967295 humans=0 ai=0").size(), 1u);
  EXPECT_FALSE(script().logs().contains("PC player setup"));
}

// Starts the test program again as a child with the variable in its environment, so the tracing
// branch is exercised whatever the setting of the parent. It needs no game itself and therefore
// uses no fixture.
TEST(CmSetUpPlayersTrace, CountsAreTracedWhileTheVisibilitySwitchIsOn) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  testing_support::ChildProcess child(
      self,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=CmSetUpPlayersTest.NoPlayersSetUpGivesOneLocalHumanBeforeTheMethodRuns:"
       "CmSetUpPlayersTest.DISABLED_TracedNegativeCountIsPrintedUnsigned"},
      {{"ZANDREL_VISIBILITY_TRACE", ""}});
  EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.output();
  // The exit code alone would not show that both tests were selected. If one is renamed and the
  // filter no longer finds it, this count fails.
  EXPECT_NE(child.output().find("[  PASSED  ] 2 tests."), std::string::npos) << child.output();
}

}  // namespace
}  // namespace game_test
