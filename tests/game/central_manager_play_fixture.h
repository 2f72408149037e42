// The central manager's round, play and scoring operations in a booted runtime with an engine:
// a stand-in class for the player character (whose own issue comes later), recording doubles for
// the calls the manager makes into other classes through its call stubs, and recording doubles
// over the manager's operations of other topics, which these operations call by address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "services/awards.h"
#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "triggers/completion_layout.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "rows/named_object_collector.h"
#include "player/engine/engine.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "manager/player_record.h"
#include "rex/runtime/function_dispatcher.h"
#include "sound/sound_manager.h"
#include "triggers/two_state_trigger.h"
#include "save/unlock_entry.h"

namespace game_test {

class PlayFixture : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    round_class_ = RoundObjectClass("Tests.PlayRoundListener");
    m_ = Manager();
    ASSERT_TRUE(m_);
    BindNeighbours();
  }

  // --- Scene and records ---

  // A player game object whose PlayerCharacter has the slot as its player index.
  uint32_t NewPlayerObject(int32_t slot) {
    engine::GameObject* go = engine_->scene().CreateGameObject(fmt::format("Player{}", slot));
    engine::ScriptBehaviour* pc = engine_->scene().AddScript(go, character_class_, &script().ctx());
    gref<PlayerCharacter>(pc->wrapper)->playerIndex = slot;
    return go->wrapper;
  }
  // The slot's record, made directly (with or without a player object).
  gref<PlayerRecord> NewRecord(int32_t slot, bool with_player = true) {
    const auto r = script().New<PlayerRecord>("PlayerRecord");
    if (with_player) r->characterObject = gref<Object>(NewPlayerObject(slot));
    r->bonusThreshold = 20000;
    m_->playerRecords.get()->set(static_cast<uint32_t>(slot), r);
    return r;
  }
  gref<PlayerRecord> RecordOf(uint32_t slot) { return m_->playerRecords.get()->at(slot); }
  void SetActive(uint32_t game_object, bool active) {
    engine_->scene().SetActive(engine_->scene().FindGameObject(game_object), active,
                               &script().ctx());
  }
  // A completion counter behaviour with the given number of stages.
  uint32_t NewCompletionCounter(uint32_t stages) {
    engine::GameObject* go = engine_->scene().CreateGameObject("Counter");
    const ClassHandle cls = managed::FindClass("CompletionCounter");
    EXPECT_NE(cls, 0u);
    engine::ScriptBehaviour* c = engine_->scene().AddScript(go, cls, &script().ctx());
    gref<CompletionCounter>(c->wrapper)->Layouts = gref<ArrayOf<gref<CompletionLayout>>>(
        script().NewReferenceArray("System.Object", std::vector<uint32_t>(stages, 0u)));
    return c->wrapper;
  }
  gref<UnlockEntry> NewUnlockEntry() { return script().New<UnlockEntry>("UnlockEntry"); }

  void RegisterRoundObject(uint32_t object) {
    managed::ListAdd(ManagerStatics()->roundObjects, object);
  }
  void RegisterCounted(uint32_t object) {
    managed::ListAdd(ManagerStatics()->countedRoundObjects, object);
  }

  // --- Calls ---

  void Run(uint32_t address) { script().Call(address, m_); }

  // The goal-reached operation (round completion) replaced by a note.
  void RedirectGoalReached() {
    Redirect(fn::CentralManager_CompleteRound, [this](uint32_t) { Note("GoalReached"); });
  }

  gref<CentralManager> m_;
  ClassHandle character_class_ = 0;
  // What the doubles answer.
  bool check_second_ = false;
  int32_t collected_[4] = {};
  uint32_t sound_ = 0, registry_ = 0;

 private:
  void BindNeighbours() {
    auto& s = script();
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    const auto m = [](uint32_t self) { return gref<CentralManager>(self); };
    // The manager's flag word, game state, scene index and effect, and its roles.
    // The flag tests and the scene index are the manager's own (real) operations.
    Redirect(fn::CentralManager_SetGameState, [this, m](uint32_t self, int32_t v) {
      Note(fmt::format("SetGameState({})", v));
      m(self)->gameState = v;
    });
    RedirectShowEffectAt();
    Redirect(fn::CentralManager_RequestEndGame, [this](uint32_t) { Note("TimeOut"); });
    Redirect(fn::CentralManager_SetTimedPlayer,
             [this](uint32_t, int32_t p) { Note(fmt::format("SetTimedPlayer({})", p)); });
    Redirect(fn::CentralManager_EndGame, [this](uint32_t) { Note("EndGame"); });
    Redirect(fn::CentralManager_EnsureLoadedComponent,
             [this](uint32_t) { Note("EnsureLoadedComponent"); });
    Redirect(fn::CentralManager_AttachPlayerTriggers,
             [this](uint32_t, int32_t p) { Note(fmt::format("AttachPlayerTriggers({})", p)); });
    // Other classes.
    script().BindStub(stub::UnlockEntry_CheckSecond, [this](uint32_t) {
      Note("Unlock.CheckSecond");
      return check_second_;
    });
    script().BindStub(stub::UnlockEntry_MarkAndNotify,
                      [this](uint32_t, int32_t target, uint32_t value) {
                        Note(fmt::format("Unlock.MarkAndNotify({},{})", target, value));
                        return false;
                      });
    script().BindStub(stub::CompletionCounter_ApplyManagerValueAgain,
                      [this](uint32_t) { Note("Counter.ApplyAgain"); });
    script().BindStub(stub::TwoStateTrigger_Reset,
                      [this](uint32_t t) { Note(fmt::format("Trigger.Reset({:X})", t)); });
    script().BindStub(stub::NamedObjectCollector_Refresh, [this](uint32_t c) {
      Note(c == m_->objectCollector.get().address ? "Collector.Refresh" : "Collector(other)");
    });
    const auto character_note = [this](const char* name) {
      return [this, name](uint32_t pc) { Note(fmt::format("PC{}.{}", SlotOfCharacter(pc), name)); };
    };
    script().BindStub(stub::PlayerCharacter_ResetAndRewind, character_note("NextRound"));
    script().BindStub(stub::PlayerCharacter_AnnounceEffect, character_note("ExtraLife"));
    script().BindStub(stub::PlayerCharacter_NotifyManager, character_note("NotifyManager"));
    script().BindStub(stub::PlayerCharacter_GetCollectedCount,
                      [this](uint32_t pc) { return collected_[SlotOfCharacter(pc) & 3]; });
    script().BindStub(stub::InputSourceRegistry_get_Instance, [this] { return registry_; });
    script().BindStub(stub::InputSourceRegistry_ClearButtons, [this](uint32_t r) {
      Note(r == registry_ ? "Input.ClearButtons" : "Input(other)");
    });
    script().BindStub(stub::SoundManager_get_Instance, [this] { return sound_; });
    script().BindStub(stub::SoundManager_PlayEffectAt, [this](uint32_t self, int32_t n, Vector3 v) {
      Note(fmt::format("Sound{}.PlayEffectAt({},{},{},{})", self == sound_ ? "" : "(other)", n,
                       v.x.get(), v.y.get(), v.z.get()));
    });
    script().BindStub(stub::Awards_Grant, [this](int32_t n) { Note(fmt::format("Award({})", n)); });
    script().BindStub(stub::Debug_Log,
                      [this](uint32_t text) { Note("Log(" + script().ReadString(text) + ")"); });
  }
};

}  // namespace game_test
