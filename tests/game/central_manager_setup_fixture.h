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

#include "effects/camera_focus.h"
#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "looks/material_colour_pulse.h"
#include "utility/delayed_call.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "services/leaderboards.h"
#include "manager/mode_cues.h"
#include "manager/named_entry_list.h"
#include "rows/named_object_collector.h"
#include "player/engine/engine.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "player/scripting/scripting_runtime.h"
#include "character/player_character.h"
#include "input/player_controllers.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "rex/runtime/function_dispatcher.h"
#include "manager/scene_events.h"
#include "effects/material_fader.h"
#include "sound/sound_manager.h"

namespace game_test {

// Boots the engine runtime, takes the central manager and puts recording doubles around it, so
// that a test can run one of the manager's operations and compare the notes it leaves. Tests build
// players, the effect prefab and scenes with the helpers, set what the doubles answer in the
// protected fields, and then call the manager by address. Most doubles only note their arguments,
// but a few also write manager state or pass on to the real operation. Several doubles compare the
// object they receive with the manager's own and mark the note when it is another one. The doubles
// read the fields at call time, so a test may change an answer after set-up.
class CmSetupFixture : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so without this check
    // the lines below would run on a runtime that did not come up.
    if (HasFatalFailure()) return;
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    controller_class_ = StandInClass(kClassPlayerInputController, "PlayerInputController", 0xB0);
    pulse_class_ = Slot(kClassMaterialColourPulse);
    fader_class_ = Slot(kClassMaterialFader);
    focus_class_ = StandInClass(kClassCameraFocus, "CameraFocus", 0x1C);

    manager_ = Manager();
    // Without a manager this returns from SetUp before any double is bound.
    ASSERT_TRUE(manager_);
    BindDoubles();
  }

  // --- Calls through guest entries ---

  template <typename R = void, typename... A>
  R Cm(uint32_t address, A... args) {
    // The manager's address goes in first, as the self argument, so callers pass only the
    // arguments that follow it.
    return script().Call<R>(address, manager_.address, args...);
  }

  // --- Scene ---

  // A player object with a PlayerCharacter and a PlayerInputController, bound to the slot's
  // record (made here when the slot has none).
  uint32_t NewPlayer(int32_t slot) {
    engine::GameObject* go = eng().scene().CreateGameObject(fmt::format("Player{}", slot));
    eng().scene().AddScript(go, character_class_, &script().ctx());
    eng().scene().AddScript(go, controller_class_, &script().ctx());
    // A record already in the slot is kept with whatever a test wrote into it; only its character
    // object is replaced below. A second call for the same slot therefore leaves the first object
    // in the scene and points the record at the newer one.
    gref<PlayerRecord> r = Records()->at(static_cast<uint32_t>(slot));
    if (!r) {
      r = managed::New<PlayerRecord>(Slot(kClassPlayerRecord));
      // The constructor is called explicitly after the allocation, so that the new record starts
      // with the values it sets.
      script().Call(fn::PlayerRecord_ctor, r.address);
      Records()->set(static_cast<uint32_t>(slot), r);
    }
    r->characterObject = gref<Object>(go->wrapper);
    return go->wrapper;
  }
  // Read from the manager at each call and not cached, so the helpers follow the array if an
  // operation replaces it.
  gref<ArrayOf<gref<PlayerRecord>>> Records() { return manager_->playerRecords.get(); }
  gref<PlayerRecord> RecordOf(int32_t slot) { return Records()->at(static_cast<uint32_t>(slot)); }
  // Takes and returns wrapper handles, not engine pointers; 0 means that the object has no
  // component of that class.
  uint32_t ComponentOf(uint32_t object, ClassHandle cls) {
    engine::Component* c = eng().scene().GetComponent(eng().scene().FindGameObject(object), cls);
    return c ? c->wrapper : 0;
  }
  // The effect prefab the manager loads: a game object with a MaterialFader on a renderer whose
  // material has the colour property.
  void ProvideEffectPrefab() {
    engine::GameObject* prefab = eng().scene().CreateGameObject("FaderPrefab");
    engine::Material* overlay = eng().render().CreateMaterial("overlay");
    overlay->colors["_Color"] = engine::Color{0, 0, 0, 1};
    eng().render().AddRenderer(prefab, overlay);
    eng().scene().AddScript(prefab, fader_class_, &script().ctx());
    eng().scene().DontDestroyOnLoad(prefab->wrapper);  // resources outlive scene loads
    // The name is read from the program's string slot, so the prefab is registered under that text
    // without repeating it here.
    eng().scenes().RegisterResource(SlotText(kCmEffectPrefabName), prefab->wrapper);
  }
  void LoadSceneNamed(const std::string& name) {
    // The scene's builder is empty, so the load itself adds no objects.
    eng().scenes().RegisterScene(name, [](engine::Engine&) {});
    // The assertion returns only from this helper; a test that must not go on after a failed load
    // has to check HasFatalFailure itself.
    ASSERT_TRUE(eng().scenes().LoadSceneNow(name, &script().ctx()));
  }

  gref<CentralManager> manager_;
  ClassHandle character_class_ = 0, controller_class_ = 0, pulse_class_ = 0, fader_class_ = 0,
              focus_class_ = 0;
  // Indexed by controller number and all false at first, so a test sets the pads it wants before
  // the call.
  bool connected_[4] = {};
  // The first two are only identities for the singleton getters to answer. The third stays 0 until
  // a test sets it, and is what the CameraRig getter returns.
  uint32_t sound_ = 0, registry_ = 0, focus_owner_ = 0;
  // The callback of the latest delayed start. The doubles never run it, so a test that wants its
  // effect has to invoke it.
  gref<managed::Delegate> last_callback_;

 private:
  void BindDoubles() {
    auto& s = script();
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    // Makes a double with a fixed text for operations that take a single argument; the text is
    // captured by value because the double outlives this function.
    const auto note = [this](std::string text) {
      return [this, text](uint32_t) { Note(text); };
    };
    script().BindStub(stub::PlayerControllers_SetHumanCount,
                      [this](int32_t n) { Note(fmt::format("HumanCount({})", n)); });
    // Joins the table's entries with commas: 2, 0, 1, 3 in the manager's own array gives
    // "Order(2,0,1,3)". The test is on the address, so an equal copy still gives "Order(2,0,1,3)
    // of another".
    script().BindStub(stub::PlayerControllers_SetControllerOrder, [this](uint32_t table) {
      const gref<ArrayOf<int32_t>> t(table);
      std::string text = "Order(";
      for (uint32_t i = 0; i < t->length(); ++i) text += (i ? "," : "") + std::to_string(t->at(i));
      Note(text + (table == manager_->controllerOfSlot.get().address ? ")" : ") of another"));
    });
    // The range test comes before the array read, so a number outside 0 to 3 answers false.
    // Nothing is noted for these queries.
    script().BindStub(stub::Input_IsPadConnected,
                      [this](int32_t c) { return c >= 0 && c < 4 && connected_[c]; });
    script().BindStub(stub::PlayerControllers_SetControllerValue,
                      [this](int32_t c, int32_t v) { Note(fmt::format("Value({},{})", c, v)); });
    script().BindStub(stub::InputSourceRegistry_get_Instance, [this] { return registry_; });
    script().BindStub(stub::InputSourceRegistry_ResetSource, [this](uint32_t r, int32_t c) {
      Note(fmt::format("ResetSource({}){}", c, r == registry_ ? "" : " elsewhere"));
    });
    script().BindStub(stub::InputSourceRegistry_ResetAllSources, [this](uint32_t r) {
      Note(r == registry_ ? "ResetAllSources" : "ResetAllSources elsewhere");
    });
    script().BindStub(stub::InputSourceRegistry_ClearButtons, [this](uint32_t r) {
      Note(r == registry_ ? "ClearButtons" : "ClearButtons elsewhere");
    });
    script().BindStub(stub::CentralManager_ClearRegistries, note("ClearRegistries"));
    // The note's text differs from the operation's name here and in some doubles below; tests must
    // expect the text as noted.
    script().BindStub(stub::CentralManager_ResetLevelProgress, note("PrepareMatch"));
    script().BindStub(stub::ModeCues_PlayCueA,
                      [this](int32_t n) { Note(fmt::format("CueA({})", n)); });
    script().BindStub(stub::ModeCues_PlayCueB,
                      [this](int32_t n) { Note(fmt::format("CueB({})", n)); });
    script().BindStub(stub::CentralManager_SetTimeFactor, [this](uint32_t m, float v) {
      Note(fmt::format("SetTimeFactor({}){}", v, m == manager_.address ? "" : " other"));
    });
    script().BindStub(stub::CentralManager_SetMode, [this](uint32_t m, int32_t mode) {
      Note(fmt::format("SetMode({})", mode));
      // The mode is stored as well as noted, so that a later GetMode answers it: after SetMode(3)
      // the getter below returns 3.
      gref<CentralManager>(m)->mode = mode;
    });
    script().BindStub(stub::CentralManager_GetMode,
                      [](uint32_t m) { return gref<CentralManager>(m)->mode.get(); });
    script().BindStub(stub::SceneEvents_Notify, [this](uint32_t text, int32_t n) {
      Note(fmt::format("SceneEvent({},{})", script().ReadString(text), n));
    });
    // Makes the doubles for both loads. A text of "Ice" passed to the manager's collector gives
    // "LoadTheme(Ice)", and any other collector adds " elsewhere". The operation name is kept as a
    // pointer, so it must be a literal.
    const auto collector_text = [this](const char* op) {
      return [this, op](uint32_t self, uint32_t text) {
        Note(fmt::format("{}({}){}", op, script().ReadString(text),
                         self == manager_->objectCollector.get().address ? "" : " elsewhere"));
      };
    };
    script().BindStub(stub::NamedObjectCollector_LoadTheme, collector_text("LoadTheme"));
    script().BindStub(stub::NamedObjectCollector_LoadLayouts, collector_text("LoadLayouts"));
    script().BindStub(stub::NamedObjectCollector_Collect, note("Collect"));
    script().BindStub(stub::NamedObjectCollector_Clear, note("Collector.Clear"));
    const auto entries_text = [this](const char* op) {
      return [this, op](uint32_t self, uint32_t text) {
        Note(fmt::format("{}({}){}", op, script().ReadString(text),
                         self == manager_->namedEntries.get().address ? "" : " elsewhere"));
      };
    };
    script().BindStub(stub::NamedEntryList_LoadSlots, entries_text("LoadSlots"));
    script().BindStub(stub::NamedEntryList_LoadEntries, entries_text("LoadEntries"));
    script().BindStub(stub::PlayerInputController_ResetHopState,
                      [this](uint32_t c) { Note("ClearInput(" + eng().scene().NameOf(c) + ")"); });
    script().BindStub(stub::PlayerCharacter_BeginSpotlight,
                      [this](uint32_t c) { Note("TakeFocus(" + eng().scene().NameOf(c) + ")"); });
    script().BindStub(stub::CameraRig_get_Instance, [this] { return focus_owner_; });
    script().BindStub(stub::SoundManager_get_Instance, [this] { return sound_; });
    script().BindStub(stub::SoundManager_PlayDefaultMusic, note("Sound.PlayDefaultMusic"));
    script().BindStub(stub::SoundManager_StopMusic, note("Sound.StopMusic"));
    script().BindStub(stub::SoundManager_PlayEffect, [this](uint32_t, int32_t n) {
      Note(fmt::format("Sound.PlayEffect({})", n));
    });
    script().BindStub(stub::SoundManager_SetMusicPitch, [this](uint32_t, float v) {
      Note(fmt::format("Sound.SetMusicPitch({})", v));
    });
    script().BindStub(stub::SoundManager_SetLevel, [this](uint32_t, int32_t c, float v) {
      Note(fmt::format("Sound.SetLevel({},{})", c, v));
    });
    script().BindStub(stub::Leaderboards_SubmitScores, [this](uint32_t m) {
      Note(m == manager_.address ? "Submit(manager)" : "Submit(other)");
    });
    script().BindStub(stub::CentralManager_ResetPlayerLives, [this](uint32_t, int32_t i) {
      Note(fmt::format("ResetPlayerLives({})", i));
    });
    script().BindStub(stub::CentralManager_SetSettingA,
                      [this](uint32_t, int32_t v) { Note(fmt::format("SetUpMatch({})", v)); });
    script().BindStub(stub::CentralManager_StartLevel, note("BeginLevel"));
    script().BindStub(stub::CentralManager_SetUpPlayers, note("LevelOperationB"));
    // The fader's two starts note the fade values the manager wrote, then run.
    const auto fader_note = [](uint32_t fader) {
      const gref<MaterialFader> v(fader);
      return fmt::format("{},{},{}", v->duration.get(), v->speed.get(), v->depth.get());
    };
    script().BindStub(stub::MaterialFader_Begin, [this, fader_note](uint32_t fader) {
      Note("Fader.Begin(" + fader_note(fader) + ")");
      // Goes to the operation by its own address, so the real fader starts after the note is made.
      script().Call(fn::MaterialFader_Begin, fader);
    });
    script().BindStub(stub::MaterialFader_BeginFrom, [this, fader_note](uint32_t fader, float t) {
      // A semicolon parts the fade values from the start argument: duration 2.5, speed 0.5, depth
      // 1.5 and argument 0.25 give "Fader.BeginTimed(2.5,0.5,1.5;0.25)".
      Note(fmt::format("Fader.BeginTimed({};{})", fader_note(fader), t));
      script().Call(fn::MaterialFader_BeginFrom, fader, t);
    });
    // Only noted: the object is not destroyed, so a test can still inspect it afterwards.
    script().BindStub(stub::Object_DestroyAfter, [this](uint32_t object, float t) {
      Note(fmt::format("DestroyAfter({},{})", eng().scene().NameOf(object), t));
    });
    script().BindStub(stub::DelayedCall_Start, [this](uint32_t object, uint32_t callback,
                                                      float delay, bool flag) {
      // Each start overwrites the last, at either rate form, so after two starts only the second
      // callback is held.
      last_callback_ = gref<managed::Delegate>(callback);
      Note(fmt::format("Delayed.Start({},{},{})", eng().scene().NameOf(object), delay, flag));
    });
    script().BindStub(
        stub::DelayedCall_StartAtRate,
        [this](uint32_t object, uint32_t callback, float delay, bool flag, float rate) {
          last_callback_ = gref<managed::Delegate>(callback);
          Note(fmt::format("Delayed.StartAtRate({},{},{},{})", eng().scene().NameOf(object), delay,
                           flag, rate));
        });
    script().BindStub(stub::Debug_Log,
                      [this](uint32_t text) { Note("Log(" + script().ReadString(text) + ")"); });
    // The manager's operations of other topics.
    script().BindStub(stub::CentralManager_EndGame, note("EndGame"));
    // Answers false without a note, so the manager's operations take their path for not everything
    // being unlocked.
    script().BindStub(stub::CentralManager_AllUnlocked, [](uint32_t) { return false; });
    // EndGame is doubled twice, through its call stub and at its address, with the same note, so a
    // test sees it whichever way it is reached.
    Redirect(fn::CentralManager_EndGame, note("EndGame"));
    Redirect(fn::CentralManager_ApplyPlayerColour,
             [this](uint32_t, int32_t slot) { Note(fmt::format("ApplyPlayerColour({})", slot)); });
    Redirect(fn::CentralManager_RestorePlayerColours, [this](uint32_t, int32_t slot) {
      Note(fmt::format("RestorePlayerColours({})", slot));
    });
    // Looked up by its managed signature, which is why the double's type is spelled out. A load
    // the manager asks for is noted and the current scene stays; a test changes scene with
    // LoadSceneNamed.
    Redirect<void(uint32_t)>(
        scripting::FindFunction("UnityEngine.Application::LoadLevel(string)"),
        [this](uint32_t name) { Note("Load(" + script().ReadString(name) + ")"); });
  }
};

}  // namespace game_test
