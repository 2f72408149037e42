// The central manager's registry, player and round operations in a booted runtime with an engine:
// stand-in classes for the player character and its input controller (whose own issue comes
// later), recording doubles for every call the manager makes into other classes, and recording
// doubles over the manager's own operations of other topics, so that each test sees the order
// of the calls and the values handed over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine_game_fixture.h"
#include "player/engine/engine.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "rex/runtime/function_dispatcher.h"

namespace game_test {

class CmFixture : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = BehaviourClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    controller_class_ = BehaviourClass(kClassPlayerInputController, "PlayerInputController", 0xB0);
    swapper_class_ = BehaviourClass(kClassMeshSwapper, "MeshSwapper", 0x20);
    pulse_class_ = BehaviourClass(kClassColourPulseBehaviour, "ColourPulseBehaviour", 0x2C);
    flag_class_ = BehaviourClass(kCmFlagComponentClass, "PlayerFlagComponent", 0x34);
    renderer_class_ = engine::ManagedClass<engine::Renderer>();
    round_class_ = RoundObjectClass("Tests.RoundListener");

    manager_ = Manager();
    ASSERT_TRUE(manager_);
    BindNeighbours();
    RedirectManagerOperations();
  }

  // --- Scene ---

  // A tagged player object with a PlayerCharacter of the given player indices.
  uint32_t NewPlayer(int32_t index, int32_t second, std::string_view tag = "Player") {
    engine::GameObject* go = engine_->scene().CreateGameObject(fmt::format("Player{}", index));
    go->tag = std::string(tag);
    engine::ScriptBehaviour* pc = engine_->scene().AddScript(go, character_class_, &script().ctx());
    const gref<PlayerCharacterView> view(pc->wrapper);
    view->playerIndex = index;
    view->secondPlayerIndex = second;
    return go->wrapper;
  }
  uint32_t CharacterOf(uint32_t player_object) {
    return engine_->scene()
        .GetComponent(engine_->scene().FindGameObject(player_object), character_class_)
        ->wrapper;
  }
  gref<PlayerCharacterView> Pc(uint32_t player_object) {
    return gref<PlayerCharacterView>(CharacterOf(player_object));
  }
  // Makes (or rebinds) the slot's record through the manager.
  gref<PlayerRecord> Bind(int32_t slot, uint32_t player_object) {
    script().Call(game_address::kCentralManagerEnsurePlayerRecord, manager_, slot, player_object);
    return manager_->playerRecords.get()->at(static_cast<uint32_t>(slot));
  }
  // A player in slot i for every i < count, bound to its record.
  std::vector<uint32_t> Players(int32_t count) {
    std::vector<uint32_t> players;
    for (int32_t i = 0; i < count; ++i) {
      players.push_back(NewPlayer(i, i));
      Bind(i, players.back());
    }
    return players;
  }
  // A registered-like trigger object (only its fields matter to the manager).
  uint32_t NewTrigger(int32_t index, bool on = false) {
    const uint32_t t = script().NewObject("TwoStateTrigger");
    gref<TwoStateTrigger>(t)->index = index;
    gref<TwoStateTrigger>(t)->on = on;
    return t;
  }
  std::vector<uint32_t> ListItems(ListRef list) {
    std::vector<uint32_t> items;
    for (int32_t i = 0; i < managed::ListCount(list); ++i) items.push_back(managed::ListGet(list, i));
    return items;
  }

  // --- The recorded calls ---

  static std::string ColourText(const Colour& c) {
    return fmt::format("{},{},{},{}", c.r.get(), c.g.get(), c.b.get(), c.a.get());
  }

  gref<CentralManager> manager_;
  ClassHandle character_class_ = 0, controller_class_ = 0, swapper_class_ = 0, pulse_class_ = 0,
              flag_class_ = 0, renderer_class_ = 0;
  // What the doubles answer.
  bool computer_[8] = {};
  bool ray_hits_ = false;
  int32_t collected_[4] = {};
  int32_t game_state_seen_ = -1;
  uint32_t sound_ = 0, registry_ = 0;
  DelegateRef last_callback_;
  // Set before SetUp: the manager's flag, state, time-factor, lives, points and timed-player
  // operations run as they are instead of doubles.
  bool real_manager_operations_ = false;

 private:
  void BindNeighbours() {
    auto& s = script();
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    Double<uint32_t()>("SoundManager::get_Instance", [this] { return sound_; });
    Double<void(uint32_t)>("SoundManager::SetUp", [this](uint32_t self) {
      Note(self == sound_ ? "Sound.SetUp" : "Sound.SetUp(other)");
    });
    Double<void(uint32_t)>("SoundManager::RegisterMusicStateHandler", [this](uint32_t self) {
      Note(self == sound_ ? "Sound.RegisterMusicStateHandler" : "Sound.Register(other)");
    });
    Double<void(uint32_t, int32_t, uint32_t)>(
        "SoundManager::PlayEffectOn", [this](uint32_t, int32_t n, uint32_t source) {
          Note(fmt::format("Sound.PlayEffectOn({},{:X})", n, source));
        });
    Double<void(uint32_t, uint32_t)>("MessageLabel::Show", [this](uint32_t label, uint32_t text) {
      Note(label == manager_->messageLabel.get().address ? "Label.Show(" + script().ReadString(text) + ")"
                                                          : "Label.Show(other)");
    });
    Double<void(uint32_t)>("MessageLabel::Hide", [this](uint32_t) { Note("Label.Hide"); });
    Double<void(uint32_t)>("MessageLabel::SetUp", [this](uint32_t) { Note("Label.SetUp"); });
    Double<void(uint32_t, uint32_t)>("MessageLabel::SetColour", [this](uint32_t, uint32_t colour) {
      Note("Label.SetColour(" + ColourText(*script().Ref<Colour>(colour)) + ")");
    });
    Double<void(uint32_t)>("NamedEntryList::ReleaseAll", [this](uint32_t list) {
      Note(list == manager_->namedEntries.get().address ? "Entries.ReleaseAll" : "Entries(other)");
    });
    Double<void(uint32_t)>("TwoStateTrigger::SwitchOn", [this](uint32_t t) {
      Note(fmt::format("Trigger.SwitchOn({:X})", t));
      gref<TwoStateTrigger>(t)->on = true;
    });
    Double<void(uint32_t)>("TwoStateTrigger::SwitchOff", [this](uint32_t t) {
      Note(fmt::format("Trigger.SwitchOff({:X})", t));
      gref<TwoStateTrigger>(t)->on = false;
    });
    Double<void(uint32_t)>("TwoStateTrigger::Reset", [this](uint32_t t) {
      Note(fmt::format("Trigger.Reset({:X})", t));
      gref<TwoStateTrigger>(t)->index = 0;
      gref<TwoStateTrigger>(t)->on = false;
    });
    Double<bool(uint32_t, uint32_t, float)>(
        "RayQueryHelpers::RaycastMask4000", [this](uint32_t origin, uint32_t dir, float distance) {
          const auto o = *script().Ref<cm_test_vec>(origin);
          const auto d = *script().Ref<cm_test_vec>(dir);
          Note(fmt::format("Ray({},{},{}>{},{},{}:{})", o.x.get(), o.y.get(), o.z.get(), d.x.get(),
                           d.y.get(), d.z.get(), distance));
          return ray_hits_;
        });
    const auto character_note = [this](const char* name) {
      return [this, name](uint32_t pc) { Note(fmt::format("PC{}.{}", SlotOfCharacter(pc), name)); };
    };
    Double<void(uint32_t)>("PlayerCharacter::Activate", character_note("Activate"));
    Double<void(uint32_t)>("PlayerCharacter::DeathStop", character_note("DeathStop"));
    Double<void(uint32_t)>("PlayerCharacter::StrategyTick", character_note("StrategyTick"));
    Double<void(uint32_t)>("PlayerCharacter::FinishReset", character_note("FinishReset"));
    Double<void(uint32_t)>("PlayerCharacter::ReEnable", character_note("ReEnable"));
    Double<void(uint32_t)>("PlayerCharacter::NotifyManager", character_note("NotifyManager"));
    Double<void(uint32_t, uint32_t)>("PlayerCharacter::Hit", [this](uint32_t pc, uint32_t object) {
      Note(fmt::format("PC{}.Hit({})", SlotOfCharacter(pc), eng().scene().NameOf(object)));
    });
    Double<int32_t(uint32_t)>("PlayerCharacter::GetCollectedCount", [this](uint32_t pc) {
      return collected_[SlotOfCharacter(pc) & 3];
    });
    Double<void(uint32_t)>("PlayerInputController::ReverseDirections", [this](uint32_t c) {
      Note(fmt::format("Controller.Reverse({})", eng().scene().NameOf(c)));
    });
    Double<void(uint32_t)>("CompletionCounter::ApplyManagerValue",
                           [this](uint32_t) { Note("Counter.ApplyManagerValue"); });
    Double<void(uint32_t)>("NamedObjectCollector::Refresh", [this](uint32_t c) {
      Note(c == manager_->objectCollector.get().address ? "Collector.Refresh" : "Collector(other)");
    });
    Double<uint32_t(int32_t)>("LocalizedText::GetText", [this](int32_t id) {
      return script().NewString(id == 226 ? "Score {0}" : fmt::format("text{}", id));
    });
    Double<uint32_t()>("InputSourceRegistry::get_Instance", [this] { return registry_; });
    Double<bool(uint32_t, int32_t)>("InputSourceRegistry::IsComputerSource",
                                    [this](uint32_t, int32_t c) { return computer_[c & 7]; });
    Double<void(uint32_t, uint32_t, float, bool)>(
        "DelayedCall::Start", [this](uint32_t object, uint32_t callback, float delay, bool flag) {
          last_callback_ = DelegateRef(callback);
          Note(fmt::format("Delayed.Start({},{},{})", eng().scene().NameOf(object), delay, flag));
        });
    Double<void(uint32_t, uint32_t, float, bool, float)>(
        "DelayedCall::StartAtRate",
        [this](uint32_t object, uint32_t callback, float delay, bool flag, float rate) {
          last_callback_ = DelegateRef(callback);
          Note(fmt::format("Delayed.StartAtRate({},{},{},{})", eng().scene().NameOf(object), delay,
                           flag, rate));
        });
    Double<void(int32_t)>("Awards::Grant", [this](int32_t n) { Note(fmt::format("Award({})", n)); });
    Double<void(uint32_t)>("UnityEngine.Debug::Log", [this](uint32_t text) {
      Note("Log(" + script().ReadString(text) + ")");
    });
  }

  // The manager's operations of other topics: doubles that do what those operations are for, as
  // far as these tests need it, and note the call.
  void RedirectManagerOperations() {
    using namespace game_address;
    RedirectEffectsAndRoundEnds();
    if (real_manager_operations_) return;
    const auto m = [](uint32_t self) { return gref<CentralManager>(self); };
    Redirect<bool(uint32_t, int32_t)>(kCentralManagerHasFlag, [m](uint32_t self, int32_t mask) {
      return (m(self)->flags.get() & mask) != 0;
    });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerSetFlag, [this, m](uint32_t self, int32_t mask) {
      Note(fmt::format("SetFlag({:X})", mask));
      m(self)->flags = m(self)->flags.get() | mask;
    });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerClearFlag, [this, m](uint32_t self, int32_t mask) {
      Note(fmt::format("ClearFlag({:X})", mask));
      m(self)->flags = (m(self)->flags.get() | mask) ^ mask;
    });
    Redirect<int32_t(uint32_t)>(kCentralManagerGetSceneIndex, [m](uint32_t self) {
      return (m(self)->flags.get() & 0xF000) >> 12;
    });
    Redirect<int32_t(uint32_t)>(kCentralManagerGetMode, [m](uint32_t self) { return m(self)->mode.get(); });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerSetGameState, [this, m](uint32_t self, int32_t v) {
      Note(fmt::format("SetGameState({})", v));
      m(self)->gameState = v;
    });
    Redirect<int32_t(uint32_t)>(kCentralManagerGetGameState,
                                [m](uint32_t self) { return m(self)->gameState.get(); });
    Redirect<void(uint32_t, float)>(kCentralManagerSetTimeFactor, [this, m](uint32_t self, float v) {
      Note(fmt::format("SetTimeFactor({})", v));
      m(self)->timeFactor = v;
    });
    Redirect<void(uint32_t, int32_t, int32_t)>(
        kCentralManagerAddLives, [this, m](uint32_t self, int32_t player, int32_t amount) {
          Note(fmt::format("AddLives({},{})", player, amount));
          const gref<PlayerRecord> r = m(self)->playerRecords.get()->at(static_cast<uint32_t>(player));
          if (r && (r->lives.get() != 0 || amount >= 0)) r->lives = r->lives.get() + amount;
        });
    Redirect<void(uint32_t, int32_t, int32_t)>(
        kCentralManagerAddPoints, [this](uint32_t, int32_t points, int32_t player) {
          Note(fmt::format("AddPoints({},{})", points, player));
        });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerSetTimedPlayer, [this](uint32_t, int32_t slot) {
      Note(fmt::format("SetTimedPlayer({})", slot));
    });
    Redirect<void(uint32_t, int32_t)>(kCentralManagerResetPlayerLives, [this](uint32_t, int32_t slot) {
      Note(fmt::format("ResetPlayerLives({})", slot));
    });
    Redirect<void(uint32_t)>(kCentralManagerResetBonusThresholds,
                             [this](uint32_t) { Note("ResetBonusThresholds"); });
  }

  // The effect, the mode cue and the two round ends reach classes of later issues: always doubles.
  void RedirectEffectsAndRoundEnds() {
    using namespace game_address;
    Redirect<void(uint32_t)>(kCentralManagerStartModeCue, [this](uint32_t) { Note("StartModeCue"); });
    Redirect<void(uint32_t)>(kCentralManagerRequestEndGame, [this](uint32_t) { Note("TimeOut"); });
    Redirect<void(uint32_t)>(kCentralManagerCompleteRound, [this](uint32_t) { Note("GoalReached"); });
    RedirectShowEffectAt();
  }

  struct cm_test_vec {
    script::be<float> x, y, z;
  };
};

}  // namespace game_test
