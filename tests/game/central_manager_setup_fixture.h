// The central manager's set-up, flag, scene, progress, counter and effect operations in a booted
// runtime with an engine: the manager's own operations of these topics run for real; recording
// doubles stand in for the classes they call that are not the point of a test (controllers,
// cues, the collector's and entry list's loads, sound, the fader's start operations, the timed
// calls) and for the manager's operations of other topics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine_game_fixture.h"
#include "player/engine/engine.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "rex/runtime/function_dispatcher.h"

namespace game_test {

class CmSetupFixture : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    character_class_ = BehaviourClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    controller_class_ = BehaviourClass(kClassPlayerInputController, "PlayerInputController", 0xB0);
    pulse_class_ = BehaviourClass(kClassColourPulseBehaviour, "ColourPulseBehaviour", 0x2C);
    fader_class_ = BehaviourClass(kClassScreenFader, "ScreenFader", 0x28);
    focus_class_ = BehaviourClass(kClassCameraFocus, "CameraFocus", 0x1C);

    manager_ = Manager();
    ASSERT_TRUE(manager_);
    BindDoubles();
  }

  // --- Calls through guest entries ---

  template <typename R = void, typename... A>
  R Cm(uint32_t address, A... args) {
    return script().Call<R>(address, manager_.address, args...);
  }

  // --- Scene ---

  // A player object with a PlayerCharacter and a PlayerInputController, bound to the slot's
  // record (made here when the slot has none).
  uint32_t NewPlayer(int32_t slot) {
    engine::GameObject* go = eng().scene().CreateGameObject(fmt::format("Player{}", slot));
    eng().scene().AddScript(go, character_class_, &script().ctx());
    eng().scene().AddScript(go, controller_class_, &script().ctx());
    gref<PlayerRecord> r = Records()->at(static_cast<uint32_t>(slot));
    if (!r) {
      r = managed::New<PlayerRecord>(Slot(kClassPlayerRecord));
      script().Call(game_address::kPlayerRecordCtor, r.address);
      Records()->set(static_cast<uint32_t>(slot), r);
    }
    r->characterObject = gref<Object>(go->wrapper);
    return go->wrapper;
  }
  gref<ArrayOf<gref<PlayerRecord>>> Records() { return manager_->playerRecords.get(); }
  gref<PlayerRecord> RecordOf(int32_t slot) { return Records()->at(static_cast<uint32_t>(slot)); }
  uint32_t ComponentOf(uint32_t object, ClassHandle cls) {
    engine::Component* c = eng().scene().GetComponent(eng().scene().FindGameObject(object), cls);
    return c ? c->wrapper : 0;
  }
  // The effect prefab the manager loads: a game object with a ScreenFader.
  void ProvideEffectPrefab() {
    engine::GameObject* prefab = eng().scene().CreateGameObject("FaderPrefab");
    eng().scene().AddScript(prefab, fader_class_, &script().ctx());
    eng().scene().DontDestroyOnLoad(prefab->wrapper);  // resources outlive scene loads
    eng().scenes().RegisterResource(SlotText(kCmEffectPrefabName), prefab->wrapper);
  }
  void LoadSceneNamed(const std::string& name) {
    eng().scenes().RegisterScene(name, [](engine::Engine&) {});
    ASSERT_TRUE(eng().scenes().LoadSceneNow(name, &script().ctx()));
  }

  gref<CentralManager> manager_;
  ClassHandle character_class_ = 0, controller_class_ = 0, pulse_class_ = 0, fader_class_ = 0,
              focus_class_ = 0;
  bool connected_[4] = {};
  uint32_t sound_ = 0, registry_ = 0, menu_ = 0, focus_owner_ = 0;
  gref<managed::Delegate> last_callback_;

 private:
  void BindDoubles() {
    auto& s = script();
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    menu_ = s.Alloc(16);
    const auto note = [this](std::string text) {
      return [this, text](uint32_t) { Note(text); };
    };
    Double<void(int32_t)>("PlayerControllers::SetHumanCount",
                          [this](int32_t n) { Note(fmt::format("HumanCount({})", n)); });
    Double<void(uint32_t)>("PlayerControllers::SetControllerOrder", [this](uint32_t table) {
      const gref<ArrayOf<int32_t>> t(table);
      std::string text = "Order(";
      for (uint32_t i = 0; i < t->length(); ++i) text += (i ? "," : "") + std::to_string(t->at(i));
      Note(text + (table == manager_->controllerOfSlot.get().address ? ")" : ") of another"));
    });
    Double<bool(int32_t)>("UnityEngine.Input::IsPadConnected(int)",
                          [this](int32_t c) { return c >= 0 && c < 4 && connected_[c]; });
    Double<void(int32_t, int32_t)>("PlayerControllers::SetControllerValue", [this](int32_t c, int32_t v) {
      Note(fmt::format("Value({},{})", c, v));
    });
    Double<uint32_t()>("InputSourceRegistry::get_Instance", [this] { return registry_; });
    Double<void(uint32_t, int32_t)>("InputSourceRegistry::ResetSource", [this](uint32_t r, int32_t c) {
      Note(fmt::format("ResetSource({}){}", c, r == registry_ ? "" : " elsewhere"));
    });
    Double<void(uint32_t)>("InputSourceRegistry::ResetAllSources", [this](uint32_t r) {
      Note(r == registry_ ? "ResetAllSources" : "ResetAllSources elsewhere");
    });
    Double<void(uint32_t)>(kStubCmPrepareTitleScene, note("PrepareTitleScene"));
    Double<void(uint32_t)>(kStubCmPrepareMatch, note("PrepareMatch"));
    Double<void(int32_t)>("ModeCues::PlayCueA", [this](int32_t n) { Note(fmt::format("CueA({})", n)); });
    Double<void(int32_t)>("ModeCues::PlayCueB", [this](int32_t n) { Note(fmt::format("CueB({})", n)); });
    Double<void(uint32_t, float)>("CentralManager::SetTimeFactor", [this](uint32_t m, float v) {
      Note(fmt::format("SetTimeFactor({}){}", v, m == manager_.address ? "" : " other"));
    });
    Double<void(uint32_t, int32_t)>("CentralManager::SetMode", [this](uint32_t m, int32_t mode) {
      Note(fmt::format("SetMode({})", mode));
      gref<CentralManager>(m)->mode = mode;
    });
    Double<int32_t(uint32_t)>("CentralManager::GetMode",
                              [](uint32_t m) { return gref<CentralManager>(m)->mode.get(); });
    Double<void(uint32_t, int32_t)>("SceneEvents::Notify", [this](uint32_t text, int32_t n) {
      Note(fmt::format("SceneEvent({},{})", script().ReadString(text), n));
    });
    const auto collector_text = [this](const char* op) {
      return [this, op](uint32_t self, uint32_t text) {
        Note(fmt::format("{}({}){}", op, script().ReadString(text),
                         self == manager_->objectCollector.get().address ? "" : " elsewhere"));
      };
    };
    Double<void(uint32_t, uint32_t)>("NamedObjectCollector::LoadTheme", collector_text("LoadTheme"));
    Double<void(uint32_t, uint32_t)>("NamedObjectCollector::LoadLayouts", collector_text("LoadLayouts"));
    Double<void(uint32_t)>("NamedObjectCollector::Collect", note("Collect"));
    Double<void(uint32_t)>("NamedObjectCollector::Clear", note("Collector.Clear"));
    const auto entries_text = [this](const char* op) {
      return [this, op](uint32_t self, uint32_t text) {
        Note(fmt::format("{}({}){}", op, script().ReadString(text),
                         self == manager_->namedEntries.get().address ? "" : " elsewhere"));
      };
    };
    Double<void(uint32_t, uint32_t)>("NamedEntryList::LoadSlots", entries_text("LoadSlots"));
    Double<void(uint32_t, uint32_t)>("NamedEntryList::LoadEntries", entries_text("LoadEntries"));
    Double<void(uint32_t)>("PlayerInputController::ClearInput", [this](uint32_t c) {
      Note("ClearInput(" + eng().scene().NameOf(c) + ")");
    });
    Double<void(uint32_t)>("PlayerCharacter::TakeFocus", [this](uint32_t c) {
      Note("TakeFocus(" + eng().scene().NameOf(c) + ")");
    });
    Double<uint32_t()>("CameraRig::get_Instance", [this] { return focus_owner_; });
    Double<uint32_t()>("SoundManager::get_Instance", [this] { return sound_; });
    Double<void(uint32_t)>("SoundManager::PlayDefaultMusic", note("Sound.PlayDefaultMusic"));
    Double<void(uint32_t)>("SoundManager::StopMusic", note("Sound.StopMusic"));
    Double<void(uint32_t, int32_t)>("SoundManager::PlayEffect", [this](uint32_t, int32_t n) {
      Note(fmt::format("Sound.PlayEffect({})", n));
    });
    Double<void(uint32_t, float)>("SoundManager::SetMusicPitch", [this](uint32_t, float v) {
      Note(fmt::format("Sound.SetMusicPitch({})", v));
    });
    Double<void(uint32_t, int32_t, float)>("SoundManager::SetLevel", [this](uint32_t, int32_t c, float v) {
      Note(fmt::format("Sound.SetLevel({},{})", c, v));
    });
    Double<void(uint32_t)>("Leaderboards::SubmitScores", [this](uint32_t m) {
      Note(m == manager_.address ? "Submit(manager)" : "Submit(other)");
    });
    Double<void(uint32_t, int32_t)>("CentralManager::ResetPlayerLives", [this](uint32_t, int32_t i) {
      Note(fmt::format("ResetPlayerLives({})", i));
    });
    Double<void(uint32_t, int32_t)>(kStubCmSetUpMatch, [this](uint32_t, int32_t v) {
      Note(fmt::format("SetUpMatch({})", v));
    });
    Double<void(uint32_t)>(kStubCmBeginLevel, note("BeginLevel"));
    Double<void(uint32_t)>(kStubCmLevelOperationA, note("LevelOperationA"));
    Double<void(uint32_t)>(kStubCmLevelOperationB, note("LevelOperationB"));
    Double<uint32_t()>("InGameMenu::get_Instance", [this] { return menu_; });
    Double<void(uint32_t)>("InGameMenu::ResumePlay", [this](uint32_t m) {
      Note(m == menu_ ? "Menu.ResumePlay" : "Menu.ResumePlay elsewhere");
    });
    const auto fader_note = [this](uint32_t fader) {
      const gref<ScreenFaderView> v(fader);
      return fmt::format("{},{},{}", v->x.get(), v->y.get(), v->z.get());
    };
    Double<void(uint32_t)>("ScreenFader::Begin", [this, fader_note](uint32_t fader) {
      Note("Fader.Begin(" + fader_note(fader) + ")");
    });
    Double<void(uint32_t, float)>("ScreenFader::BeginTimed", [this, fader_note](uint32_t fader, float t) {
      Note(fmt::format("Fader.BeginTimed({};{})", fader_note(fader), t));
    });
    Double<void(uint32_t, float)>(
        "UnityEngine.Object::Destroy(Object,float)", [this](uint32_t object, float t) {
          Note(fmt::format("DestroyAfter({},{})", eng().scene().NameOf(object), t));
        });
    Double<void(uint32_t, uint32_t, float, bool)>(
        "DelayedCall::Start", [this](uint32_t object, uint32_t callback, float delay, bool flag) {
          last_callback_ = gref<managed::Delegate>(callback);
          Note(fmt::format("Delayed.Start({},{},{})", eng().scene().NameOf(object), delay, flag));
        });
    Double<void(uint32_t, uint32_t, float, bool, float)>(
        "DelayedCall::StartAtRate",
        [this](uint32_t object, uint32_t callback, float delay, bool flag, float rate) {
          last_callback_ = gref<managed::Delegate>(callback);
          Note(fmt::format("Delayed.StartAtRate({},{},{},{})", eng().scene().NameOf(object), delay,
                           flag, rate));
        });
    Double<void(uint32_t)>("UnityEngine.Debug::Log", [this](uint32_t text) {
      Note("Log(" + script().ReadString(text) + ")");
    });
    // The manager's operations of other topics.
    Double<void(uint32_t)>("CentralManager::EndGame", note("EndGame"));
    Double<void(uint32_t, int32_t)>(kStubCmOnNewUnlock, [this](uint32_t, int32_t v) {
      Note(fmt::format("OnNewUnlock({})", v));
    });
    Double<bool(uint32_t)>("CentralManager::AllUnlocked", [](uint32_t) { return false; });
    Redirect<void(uint32_t)>(game_address::kCentralManagerEndGame, note("EndGame"));
    Redirect<void(uint32_t, int32_t)>(game_address::kCentralManagerApplyPlayerColour,
                                      [this](uint32_t, int32_t slot) {
                                        Note(fmt::format("ApplyPlayerColour({})", slot));
                                      });
    Redirect<void(uint32_t, int32_t)>(game_address::kCentralManagerRestorePlayerColours,
                                      [this](uint32_t, int32_t slot) {
                                        Note(fmt::format("RestorePlayerColours({})", slot));
                                      });
    Redirect<void(uint32_t)>(0x8912C000u, [this](uint32_t name) {  // Application.LoadLevel
      Note("Load(" + script().ReadString(name) + ")");
    });
  }
};

}  // namespace game_test
