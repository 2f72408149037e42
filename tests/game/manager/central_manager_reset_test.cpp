// The central manager's reset to defaults and restart over its own operations as they are (no
// double stands in for an operation of the manager), with fewer player records than players: a
// record is made when a level binds a player character to its slot, and both operations also run
// when the level has bound fewer players than the player count (a new manager counts four players
// and has no record at all). Doubles stand in only for the classes they reach that are not the
// point here: the controllers, the sound manager, the fader's start, the message line and the
// player character's restart operation.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "manager/central_manager.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "hud/message_label.h"
#include "character/player_character.h"
#include "input/player_controllers.h"
#include "player/scripting/stub_calls.h"
#include "manager/player_record.h"
#include "effects/material_fader.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

class CentralManagerResetTest : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    manager_ = Manager();
    ASSERT_TRUE(manager_);
    BindNeighbours();
  }

  void Run(uint32_t address) { script().Call(address, manager_); }

  // Player characters bound to the given slots through the manager's own record operation; the
  // other slots have no record.
  void BindPlayers(const std::set<int32_t>& slots) {
    for (uint32_t i = 0; i < 4; ++i) manager_->playerRecords.get()->set(i, gref<PlayerRecord>());
    for (const int32_t slot : slots) {
      engine::GameObject* go = eng().scene().CreateGameObject(fmt::format("Player{}", slot));
      const uint32_t pc = eng().scene().AddScript(go, character_class_, &script().ctx())->wrapper;
      gref<PlayerCharacter>(pc)->playerIndex = slot;
      script().Call(fn::CentralManager_EnsurePlayerRecord, manager_, slot, go->wrapper);
    }
  }
  // Four players, records in the given slots only, each with no lives left.
  void FourPlayersWithRecordsIn(const std::set<int32_t>& slots, uint32_t start_lives) {
    BindPlayers(slots);
    manager_->playerCount = 4;
    manager_->startLives = start_lives;
    for (const int32_t slot : slots) RecordOf(slot)->lives = 0;
  }
  gref<PlayerRecord> RecordOf(int32_t slot) {
    return manager_->playerRecords.get()->at(static_cast<uint32_t>(slot));
  }

  gref<CentralManager> manager_;
  ClassHandle character_class_ = 0;

 private:
  void BindNeighbours() {
    const uint32_t sound = script().Alloc(16);
    script().BindStub(stub::PlayerControllers_SetHumanCount,
                      [this](int32_t n) { Note(fmt::format("HumanCount({})", n)); });
    script().BindStub(stub::SoundManager_get_Instance, [sound] { return sound; });
    script().BindStub(stub::SoundManager_SetMusicPitch,
                      [this](uint32_t, float v) { Note(fmt::format("Sound.SetMusicPitch({})", v)); });
    script().BindStub(stub::SoundManager_SetLevel, [this](uint32_t, int32_t c, float v) {
      Note(fmt::format("Sound.SetLevel({},{})", c, v));
    });
    // The fader of the game data's effect prefab: its starts are noted, then run.
    script().BindStub(stub::MaterialFader_Begin, [this](uint32_t fader) {
      Note("Fader.Begin");
      script().Call(fn::MaterialFader_Begin, fader);
    });
    script().BindStub(stub::MaterialFader_BeginFrom, [this](uint32_t fader, float t) {
      Note(fmt::format("Fader.BeginTimed({})", t));
      script().Call(fn::MaterialFader_BeginFrom, fader, t);
    });
    script().BindStub(stub::MessageLabel_Hide, [this](uint32_t) { Note("Label.Hide"); });
    script().BindStub(stub::PlayerCharacter_ReEnable, [this](uint32_t pc) {
      Note(fmt::format("PC{}.ReEnable", SlotOfCharacter(pc)));
    });
  }
};

struct RecordCase {
  const char* what;
  std::set<int32_t> bound;  // the slots with a record; the player count is 4
};
const RecordCase kFewerRecords[] = {
    {"no record", {}},
    {"the first two", {0, 1}},
    {"every other slot", {1, 3}},
    {"three of four", {0, 2, 3}},
};

TEST_F(CentralManagerResetTest, ResetToDefaultsWithFewerRecordsThanPlayers) {
  for (const RecordCase& c : kFewerRecords) {
    SCOPED_TRACE(c.what);
    FourPlayersWithRecordsIn(c.bound, 3);
    manager_->scoreTarget = 99;
    manager_->levelCounter = 9;
    manager_->roundStage = 2;
    manager_->flags = 0x2000 | 0x100 | 0x1;
    manager_->previousSceneIndex = 3;
    manager_->previousFlag80 = false;
    calls_.clear();
    Run(fn::CentralManager_ResetToDefaults);

    for (int32_t slot = 0; slot < 4; ++slot) {
      if (c.bound.count(slot)) {
        EXPECT_EQ(RecordOf(slot)->lives.get(), 3u) << slot;
      } else {
        EXPECT_FALSE(RecordOf(slot)) << "slot " << slot << " is skipped, not made";
      }
    }
    EXPECT_EQ(manager_->playerCount.get(), 1);
    EXPECT_EQ(manager_->humanPlayerCount.get(), 1);
    EXPECT_EQ(manager_->computerPlayerCount.get(), 0);
    EXPECT_EQ(manager_->settingA.get(), 5u);
    EXPECT_EQ(manager_->scoreTarget.get(), 0);
    EXPECT_EQ(manager_->levelCounter.get(), 0);
    EXPECT_EQ(manager_->roundStage.get(), 0);
    EXPECT_EQ(manager_->gameState.get(), 0);
    EXPECT_EQ(manager_->flags.get(), 0x3000 | 0x4) << "one player, scene 3 restored";
    EXPECT_EQ(manager_->previousSceneIndex.get(), 7);
    EXPECT_EQ(calls_.back(), fmt::format("Sound.SetLevel(1,{})",
                                         manager_->settings.channel1Level.get()))
        << "the reset ran to its end";
  }
}

TEST_F(CentralManagerResetTest, RestartGameWithFewerRecordsThanPlayers) {
  for (const RecordCase& c : kFewerRecords) {
    SCOPED_TRACE(c.what);
    FourPlayersWithRecordsIn(c.bound, 2);
    manager_->finishedCount = 3;
    manager_->levelCounter = 7;
    manager_->roundStage = 4;
    manager_->collectedCount = 6;
    calls_.clear();
    Run(fn::CentralManager_RestartGame);

    EXPECT_EQ(manager_->finishedCount.get(), 0);
    EXPECT_EQ(manager_->levelCounter.get(), 0);
    EXPECT_EQ(manager_->roundStage.get(), 0);
    EXPECT_EQ(manager_->collectedCount.get(), 0u);
    EXPECT_EQ(manager_->timeFactor.get(), SlotFloatValue(kCmInitialTimeFactor));
    std::vector<std::string> expected = {
        fmt::format("Fader.BeginTimed({})", SlotFloatValue(kCmRestartEffect + 3)), "Label.Hide"};
    for (const int32_t slot : c.bound) {
      EXPECT_EQ(RecordOf(slot)->lives.get(), 2u) << slot;
      expected.push_back(fmt::format("PC{}.ReEnable", slot));
    }
    EXPECT_EQ(calls_, expected);
  }
}

// The prepare-play service that the start of play and the reset to defaults call is one object,
// the input-source registry: both clear its button words through its getter.
TEST_F(CentralManagerResetTest, StartOfPlayAndResetToDefaultsPrepareTheSameService) {
  const auto registry =
      script().Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
  const auto cleared_by = [&](uint32_t operation) {
    for (uint32_t slot = 0; slot < 4; ++slot) {
      registry->sources.get()->at(slot)->buttonState.buttons = 0x1002;
    }
    scripting::StartStubCallRecord();
    Run(operation);
    std::vector<uint32_t> cleared;  // the objects whose buttons were cleared, in order
    for (const scripting::StubCall& call : scripting::StopStubCallRecord()) {
      if (call.symbol == "InputSourceRegistry::ClearButtons") {
        cleared.push_back(call.arguments.at(0).word());
      }
    }
    return cleared;
  };
  EXPECT_EQ(cleared_by(fn::CentralManager_StartPlay), std::vector<uint32_t>{registry.address});
  for (uint32_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(script().Call<int32_t>(fn::InputSourceRegistry_GetButtons, registry, slot), 0);
  }
  EXPECT_EQ(cleared_by(fn::CentralManager_ResetToDefaults),
            std::vector<uint32_t>{registry.address});
}

}  // namespace
}  // namespace game_test
