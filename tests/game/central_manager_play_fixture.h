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

#include "game_fixture.h"
#include "player/engine/engine.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "rex/runtime/function_dispatcher.h"

namespace game_test {

class PlayFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    auto& s = script();
    engine_ = std::make_unique<engine::Engine>(s.base(), 64, 36);
    engine::SetCurrentEngine(engine_.get());
    engine_->set_context(&s.ctx());
    character_class_ = BehaviourClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    round_class_ = RoundObjectClass();
    m_ = Manager();
    ASSERT_TRUE(m_);
    BindNeighbours();
  }

  void TearDown() override {
    engine::SetCurrentEngine(nullptr);
    engine_.reset();
    GameFixture::TearDown();
  }

  // --- Scene and records ---

  // A player game object whose PlayerCharacter has the slot as its player index.
  uint32_t NewPlayerObject(int32_t slot) {
    engine::GameObject* go = engine_->CreateGameObject(fmt::format("Player{}", slot));
    engine::ScriptBehaviour* pc = engine_->AddScript(go, character_class_, &script().ctx());
    gref<PlayerCharacterView>(pc->wrapper)->playerIndex = slot;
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
    engine_->SetActive(engine_->FindGameObject(game_object), active, &script().ctx());
  }
  // A completion counter behaviour with the given number of stages.
  uint32_t NewCompletionCounter(uint32_t stages) {
    engine::GameObject* go = engine_->CreateGameObject("Counter");
    const ClassHandle cls = managed::FindClass("CompletionCounter");
    EXPECT_NE(cls, 0u);
    engine::ScriptBehaviour* c = engine_->AddScript(go, cls, &script().ctx());
    gref<CompletionCounter>(c->wrapper)->Layouts = gref<ArrayOf<gref<CompletionLayout>>>(
        script().NewReferenceArray("System.Object", std::vector<uint32_t>(stages, 0u)));
    return c->wrapper;
  }
  gref<UnlockEntry> NewUnlockEntry() { return script().New<UnlockEntry>("UnlockEntry"); }

  // A round object whose six operations note "<name>:<operation>".
  uint32_t NewRoundObject(const std::string& name) {
    const uint32_t object = managed::NewObject(round_class_);
    round_names_.emplace_back(object, name);
    return object;
  }
  void RegisterRoundObject(uint32_t object) {
    managed::ListAdd(ManagerStatics()->roundObjects, object);
  }
  void RegisterCounted(uint32_t object) {
    managed::ListAdd(ManagerStatics()->countedRoundObjects, object);
  }

  // --- Calls ---

  void Run(uint32_t address) { script().Call(address, m_); }

  // Replaces a function of the library at its guest address by a recording double.
  template <typename Signature, typename F>
  void Redirect(uint32_t address, F function) {
    using rex::runtime::active_dispatcher;
    const uint32_t double_address = script().AddTypedDouble<Signature>(std::move(function));
    ASSERT_TRUE(active_dispatcher()->SetFunction(
        address, active_dispatcher()->GetFunction(double_address)));
  }
  // The goal-reached operation (round completion) replaced by a note.
  void RedirectGoalReached() {
    Redirect<void(uint32_t)>(game_address::kCentralManagerCompleteRound,
                             [this](uint32_t) { Note("GoalReached"); });
  }

  void Note(std::string call) { calls_.push_back(std::move(call)); }
  std::vector<std::string> CallsOf(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  int32_t SlotOfCharacter(uint32_t character) {
    return character ? gref<PlayerCharacterView>(character)->playerIndex.get() : -99;
  }

  engine::Engine& eng() { return *engine_; }

  gref<CentralManager> m_;
  std::unique_ptr<engine::Engine> engine_;
  ClassHandle character_class_ = 0, round_class_ = 0;
  std::vector<std::string> calls_;
  std::vector<std::pair<uint32_t, std::string>> round_names_;
  // What the doubles answer.
  bool check_second_ = false;
  int32_t collected_[4] = {};
  uint32_t sound_ = 0, registry_ = 0;
  // A notification that raises, to show the walk ends and the enumerator is released.
  std::string raise_on_;

 private:
  ClassHandle BehaviourClass(uint32_t slot, const char* name, uint32_t size) {
    ClassHandle handle = managed::FindClass(name);
    if (!handle) {
      managed::ClassDesc desc;
      desc.name = name;
      desc.base_name = "UnityEngine.MonoBehaviour";
      desc.instance_size = size;
      handle = managed::RegisterClass(desc);
    }
    if (Slot(slot) != handle) script().BindSlot(kModule, slot, handle);
    return handle;
  }

  ClassHandle RoundObjectClass() {
    managed::ClassDesc desc;
    desc.name = "Tests.PlayRoundListener";
    desc.instance_size = 0x10;
    managed::InterfaceImpl impl;
    impl.interface_name = "IRoundObject";
    for (const char* op :
         {"RoundReset", "GameOver", "Restart", "RoundComplete", "NextRound", "PlayStart"}) {
      const std::string operation = op;
      const uint32_t method =
          script().AddTypedDouble<void(uint32_t)>([this, operation](uint32_t self) {
            for (const auto& [object, name] : round_names_) {
              if (object != self) continue;
              Note(name + ":" + operation);
              if (raise_on_ == name + ":" + operation) {
                managed::Throw(managed::ExceptionKind::kInvalidOperation);
              }
            }
          });
      impl.methods.push_back({operation, method, 0});
    }
    desc.interfaces.push_back(impl);
    return managed::RegisterClass(desc);
  }

  template <typename Signature, typename F>
  void Double(const char* symbol, F function) {
    script().BindSlot(kModule, symbol, script().AddTypedDouble<Signature>(std::move(function)));
  }

  void BindNeighbours() {
    using namespace game_address;
    auto& s = script();
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    const auto m = [](uint32_t self) { return gref<CentralManager>(self); };
    // The manager's flag word, game state, scene index and effect, and its roles.
    // The flag tests and the scene index are the manager's own (real) operations.
    Redirect<void(uint32_t, int32_t)>(kCentralManagerSetGameState,
                                      [this, m](uint32_t self, int32_t v) {
                                        Note(fmt::format("SetGameState({})", v));
                                        m(self)->gameState = v;
                                      });
    Redirect<void(uint32_t, float, float, float)>(
        kCentralManagerShowEffectAt, [this](uint32_t, float x, float y, float z) {
          Note(fmt::format("ShowEffectAt({},{},{})", x, y, z));
        });
    Redirect<void(uint32_t, float, float, float, float)>(
        kCentralManagerShowEffectAtTimed, [this](uint32_t, float x, float y, float z, float t) {
          Note(fmt::format("ShowEffectAt({},{},{},{})", x, y, z, t));
        });
    Redirect<void(uint32_t)>(kCentralManagerRequestEndGame, [this](uint32_t) { Note("TimeOut"); });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerSetTimedPlayer, [this](uint32_t, int32_t p) {
      Note(fmt::format("SetTimedPlayer({})", p));
    });
    Redirect<void(uint32_t)>(kCentralManagerEndGame, [this](uint32_t) { Note("EndGame"); });
    Redirect<void(uint32_t)>(kCentralManagerEnsureLoadedComponent,
                             [this](uint32_t) { Note("EnsureLoadedComponent"); });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerAttachPlayerTriggers,
                                      [this](uint32_t, int32_t p) {
                                        Note(fmt::format("AttachPlayerTriggers({})", p));
                                      });
    // Other classes.
    Double<bool(uint32_t)>("UnlockEntry::CheckSecond", [this](uint32_t) {
      Note("Unlock.CheckSecond");
      return check_second_;
    });
    Double<bool(uint32_t, int32_t, uint32_t)>(
        "UnlockEntry::MarkAndNotify", [this](uint32_t, int32_t target, uint32_t value) {
          Note(fmt::format("Unlock.MarkAndNotify({},{})", target, value));
          return false;
        });
    Double<void(uint32_t)>("CompletionCounter::ApplyManagerValueAgain",
                           [this](uint32_t) { Note("Counter.ApplyAgain"); });
    Double<void(uint32_t)>("TwoStateTrigger::Reset",
                           [this](uint32_t t) { Note(fmt::format("Trigger.Reset({:X})", t)); });
    Double<void(uint32_t)>("NamedObjectCollector::Refresh", [this](uint32_t c) {
      Note(c == m_->objectCollector.get().address ? "Collector.Refresh" : "Collector(other)");
    });
    const auto character_note = [this](const char* name) {
      return [this, name](uint32_t pc) { Note(fmt::format("PC{}.{}", SlotOfCharacter(pc), name)); };
    };
    Double<void(uint32_t)>("PlayerCharacter::NextRound", character_note("NextRound"));
    Double<void(uint32_t)>("PlayerCharacter::ExtraLife", character_note("ExtraLife"));
    Double<void(uint32_t)>("PlayerCharacter::NotifyManager", character_note("NotifyManager"));
    Double<int32_t(uint32_t)>("PlayerCharacter::GetCollectedCount", [this](uint32_t pc) {
      return collected_[SlotOfCharacter(pc) & 3];
    });
    Double<uint32_t()>("InputSourceRegistry::get_Instance", [this] { return registry_; });
    Double<void(uint32_t)>("InputSourceRegistry::ClearButtons", [this](uint32_t r) {
      Note(r == registry_ ? "Input.ClearButtons" : "Input(other)");
    });
    Double<uint32_t()>("SoundManager::get_Instance", [this] { return sound_; });
    Double<void(uint32_t, int32_t, uint32_t)>(
        "SoundManager::PlayEffectAt", [this](uint32_t self, int32_t n, uint32_t at) {
          const Vector3 v = *script().Ref<Vector3>(at);
          Note(fmt::format("Sound{}.PlayEffectAt({},{},{},{})", self == sound_ ? "" : "(other)", n,
                           v.x.get(), v.y.get(), v.z.get()));
        });
    Double<void(int32_t)>("Awards::Grant",
                          [this](int32_t n) { Note(fmt::format("Award({})", n)); });
    Double<void(uint32_t)>("UnityEngine.Debug::Log", [this](uint32_t text) {
      Note("Log(" + script().ReadString(text) + ")");
    });
  }
};

}  // namespace game_test
