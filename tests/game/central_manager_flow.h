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

#include "services/awards.h"
#include "manager/central_manager.h"
#include "looks/material_colour_pulse.h"
#include "triggers/completion_counter.h"
#include "utility/delayed_call.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "hud/localized_text.h"
#include "looks/mesh_swapper.h"
#include "hud/message_label.h"
#include "manager/named_entry_list.h"
#include "rows/named_object_collector.h"
#include "player/engine/engine.h"
#include "player/managed/delegate.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "player/managed/string.h"
#include "character/player_character.h"
#include "character/player_flag_component.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "utility/ray_query_helpers.h"
#include "rex/runtime/function_dispatcher.h"
#include "sound/sound_manager.h"
#include "triggers/two_state_trigger.h"

namespace game_test {

// Runs the manager's own code against a ring of doubles and checks it through the notes they
// leave. SetUp makes the classes and the manager, then binds the neighbours' stubs, then redirects
// the manager's own operations. Most doubles append a line to the shared note log, so one sequence
// shows order and arguments together, and some also write the field the operation stands for, so
// that later manager code reads a consistent state. Tests build players, records and triggers with
// the helpers and steer the answers through the protected fields.
class CmFixture : public RecordingEngineFixture {
 protected:
  void SetUp() override {
    RecordingEngineFixture::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so without this check
    // the lines below would go on with a runtime that failed to start.
    if (HasFatalFailure()) return;
    // The last argument is the instance size in bytes. It has to reach past the furthest field
    // touched through the typed view, such as the two indices NewPlayer writes.
    character_class_ = StandInClass(kClassPlayerCharacter, "PlayerCharacter", 0x90);
    controller_class_ = StandInClass(kClassPlayerInputController, "PlayerInputController", 0xB0);
    swapper_class_ = Slot(kClassMeshSwapper);
    pulse_class_ = Slot(kClassMaterialColourPulse);
    flag_class_ = StandInClass(kClassPlayerFlagComponent, "PlayerFlagComponent", 0x34);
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
    // The caller gets the game object's wrapper, not the component's. Helpers that need the
    // character go through CharacterOf, while Bind takes the object itself.
    engine::GameObject* go = engine_->scene().CreateGameObject(fmt::format("Player{}", index));
    go->tag = std::string(tag);
    engine::ScriptBehaviour* pc = engine_->scene().AddScript(go, character_class_, &script().ctx());
    const gref<PlayerCharacter> view(pc->wrapper);
    view->playerIndex = index;
    view->spawnIndex = second;
    return go->wrapper;
  }
  uint32_t CharacterOf(uint32_t player_object) {
    return engine_->scene()
        .GetComponent(engine_->scene().FindGameObject(player_object), character_class_)
        ->wrapper;
  }
  gref<PlayerCharacter> Pc(uint32_t player_object) {
    return gref<PlayerCharacter>(CharacterOf(player_object));
  }
  // Makes (or rebinds) the slot's record through the manager.
  gref<PlayerRecord> Bind(int32_t slot, uint32_t player_object) {
    // The record comes from the manager's own operation, so its fields are what the manager
    // writes. The array is read only after the call, which may have just filled the entry.
    script().Call(fn::CentralManager_EnsurePlayerRecord, manager_, slot, player_object);
    return manager_->playerRecords.get()->at(static_cast<uint32_t>(slot));
  }
  // A player in slot i for every i < count, bound to its record.
  std::vector<uint32_t> Players(int32_t count) {
    // Player index, spawn index and record slot all agree here: Players(3) gives indices 0, 1 and
    // 2 in records 0, 1 and 2. A test that needs them to differ calls NewPlayer and Bind itself.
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
    // Written straight to the field, so a trigger that starts switched on leaves no SwitchOn note.
    gref<TwoStateTrigger>(t)->on = on;
    return t;
  }
  // Copies the addresses out, so the result still shows the old contents after the manager changes
  // the list.
  std::vector<uint32_t> ListItems(ListRef list) {
    std::vector<uint32_t> items;
    for (int32_t i = 0; i < managed::ListCount(list); ++i) items.push_back(managed::ListGet(list, i));
    return items;
  }

  // --- The recorded calls ---

  static std::string ColourText(const Colour& c) {
    // Red, green, blue, alpha without spaces: a colour of 0.5, 0.25, 0.75 and 0.5 reads
    // "0.5,0.25,0.75,0.5" in a note.
    return fmt::format("{},{},{},{}", c.r.get(), c.g.get(), c.b.get(), c.a.get());
  }

  gref<CentralManager> manager_;
  ClassHandle character_class_ = 0, controller_class_ = 0, swapper_class_ = 0, pulse_class_ = 0,
              flag_class_ = 0, renderer_class_ = 0;
  // What the doubles answer.
  bool computer_[8] = {};
  // One answer for every ray, whatever its origin or direction, read at the time of the call, so a
  // test can change it between steps.
  bool ray_hits_ = false;
  // Indexed by character slot, and handed out by the GetCollectedCount double.
  int32_t collected_[4] = {};
  int32_t game_state_seen_ = -1;
  uint32_t sound_ = 0, registry_ = 0;
  // The callback of the latest delayed call. The doubles never run it, so a test that wants its
  // effect has to invoke it, and must do so before another delayed call replaces it.
  DelegateRef last_callback_;
  // Set before SetUp: the manager's flag, state, time-factor, lives, points and timed-player
  // operations run as they are instead of doubles.
  bool real_manager_operations_ = false;

 private:
  void BindNeighbours() {
    auto& s = script();
    // Only the address matters: these blocks are identities for the two singletons, letting a
    // double tell whether the manager passed on the instance it was given.
    sound_ = s.Alloc(16);
    registry_ = s.Alloc(16);
    script().BindStub(stub::SoundManager_get_Instance, [this] { return sound_; });
    script().BindStub(stub::SoundManager_SetUp, [this](uint32_t self) {
      Note(self == sound_ ? "Sound.SetUp" : "Sound.SetUp(other)");
    });
    script().BindStub(stub::SoundManager_RegisterMusicStateHandler, [this](uint32_t self) {
      Note(self == sound_ ? "Sound.RegisterMusicStateHandler" : "Sound.Register(other)");
    });
    script().BindStub(stub::SoundManager_PlayEffectOn,
                      [this](uint32_t, int32_t n, uint32_t source) {
                        Note(fmt::format("Sound.PlayEffectOn({},{:X})", n, source));
                      });
    // The label is compared when the call happens, not when the stub is bound, so a label assigned
    // to the manager later in a test is still recognised.
    script().BindStub(stub::MessageLabel_Show, [this](uint32_t label, uint32_t text) {
      Note(label == manager_->messageLabel.get().address ? "Label.Show(" + script().ReadString(text) + ")"
                                                          : "Label.Show(other)");
    });
    script().BindStub(stub::MessageLabel_Hide, [this](uint32_t) { Note("Label.Hide"); });
    script().BindStub(stub::MessageLabel_SetUp, [this](uint32_t) { Note("Label.SetUp"); });
    script().BindStub(stub::MessageLabel_SetColour, [this](uint32_t, Colour colour) {
      Note("Label.SetColour(" + ColourText(colour) + ")");
    });
    script().BindStub(stub::NamedEntryList_ReleaseAll, [this](uint32_t list) {
      Note(list == manager_->namedEntries.get().address ? "Entries.ReleaseAll" : "Entries(other)");
    });
    // The field is updated as well as noted, because manager code that looks at the trigger
    // afterwards must find it switched on.
    script().BindStub(stub::TwoStateTrigger_SwitchOn, [this](uint32_t t) {
      Note(fmt::format("Trigger.SwitchOn({:X})", t));
      gref<TwoStateTrigger>(t)->on = true;
    });
    script().BindStub(stub::TwoStateTrigger_SwitchOff, [this](uint32_t t) {
      Note(fmt::format("Trigger.SwitchOff({:X})", t));
      gref<TwoStateTrigger>(t)->on = false;
    });
    // Clears the index too, so a trigger made with index 3 reads 0 after a reset.
    script().BindStub(stub::TwoStateTrigger_Reset, [this](uint32_t t) {
      Note(fmt::format("Trigger.Reset({:X})", t));
      gref<TwoStateTrigger>(t)->index = 0;
      gref<TwoStateTrigger>(t)->on = false;
    });
    script().BindStub(stub::RayQueryHelpers_RaycastMask4000, [this](Vector3 o, Vector3 d,
                                                                    float distance) {
      // Reads as origin, then direction after ">", then distance after ":".
      Note(fmt::format("Ray({},{},{}>{},{},{}:{})", o.x.get(), o.y.get(), o.z.get(), d.x.get(),
                       d.y.get(), d.z.get(), distance));
      return ray_hits_;
    });
    // Builds one double per operation name. The inner lambda copies the name pointer because it
    // outlives this function, which is sound for the string literals passed below.
    const auto character_note = [this](const char* name) {
      return [this, name](uint32_t pc) { Note(fmt::format("PC{}.{}", SlotOfCharacter(pc), name)); };
    };
    script().BindStub(stub::PlayerCharacter_Activate, character_note("Activate"));
    // The noted word is not the method's name: expect "DeathStop" here, and "FinishReset" for
    // RespawnAnim below.
    script().BindStub(stub::PlayerCharacter_SwitchOffNamedMesh, character_note("DeathStop"));
    script().BindStub(stub::PlayerCharacter_StrategyTick, character_note("StrategyTick"));
    script().BindStub(stub::PlayerCharacter_RespawnAnim, character_note("FinishReset"));
    script().BindStub(stub::PlayerCharacter_ReEnable, character_note("ReEnable"));
    script().BindStub(stub::PlayerCharacter_NotifyManager, character_note("NotifyManager"));
    script().BindStub(stub::PlayerCharacter_Hit, [this](uint32_t pc, uint32_t object) {
      Note(fmt::format("PC{}.Hit({})", SlotOfCharacter(pc), eng().scene().NameOf(object)));
    });
    script().BindStub(stub::PlayerCharacter_GetCollectedCount,
                      [this](uint32_t pc) { return collected_[SlotOfCharacter(pc) & 3]; });
    script().BindStub(stub::PlayerInputController_ReverseDirections, [this](uint32_t c) {
      Note(fmt::format("Controller.Reverse({})", eng().scene().NameOf(c)));
    });
    script().BindStub(stub::CompletionCounter_ApplyManagerValue,
                      [this](uint32_t) { Note("Counter.ApplyManagerValue"); });
    script().BindStub(stub::NamedObjectCollector_Refresh, [this](uint32_t c) {
      Note(c == manager_->objectCollector.get().address ? "Collector.Refresh" : "Collector(other)");
    });
    script().BindStub(stub::LocalizedText_GetText, [this](int32_t id) {
      // Id 226 yields a pattern with a place for a value, so a test can see what gets formatted
      // into it. Other ids yield their own number, such as "text12" for 12.
      return script().NewString(id == 226 ? "Score {0}" : fmt::format("text{}", id));
    });
    script().BindStub(stub::InputSourceRegistry_get_Instance, [this] { return registry_; });
    script().BindStub(stub::InputSourceRegistry_IsComputerSource,
                      [this](uint32_t, int32_t c) { return computer_[c & 7]; });
    script().BindStub(stub::DelayedCall_Start, [this](uint32_t object, uint32_t callback,
                                                      float delay, bool flag) {
      // Kept instead of scheduled: no time passes and nothing fires by itself.
      last_callback_ = DelegateRef(callback);
      Note(fmt::format("Delayed.Start({},{},{})", eng().scene().NameOf(object), delay, flag));
    });
    script().BindStub(
        stub::DelayedCall_StartAtRate,
        [this](uint32_t object, uint32_t callback, float delay, bool flag, float rate) {
          last_callback_ = DelegateRef(callback);
          Note(fmt::format("Delayed.StartAtRate({},{},{},{})", eng().scene().NameOf(object), delay,
                           flag, rate));
        });
    script().BindStub(stub::Awards_Grant, [this](int32_t n) { Note(fmt::format("Award({})", n)); });
    // Log lines join the same sequence as the calls, so an exact comparison of the notes has to
    // include them.
    script().BindStub(stub::Debug_Log,
                      [this](uint32_t text) { Note("Log(" + script().ReadString(text) + ")"); });
  }

  // The manager's operations of other topics: doubles that do what those operations are for, as
  // far as these tests need it, and note the call.
  void RedirectManagerOperations() {
    // Comes before the early return because these doubles are needed even when the manager's other
    // operations run for real.
    RedirectEffectsAndRoundEnds();
    if (real_manager_operations_) return;
    const auto m = [](uint32_t self) { return gref<CentralManager>(self); };
    // True when at least one bit of the mask is set: flags 0x4 with mask 0x6 answers true. Plain
    // reads like this one leave no note.
    Redirect(fn::CentralManager_HasFlag,
             [m](uint32_t self, int32_t mask) { return (m(self)->flags.get() & mask) != 0; });
    Redirect(fn::CentralManager_SetFlag, [this, m](uint32_t self, int32_t mask) {
      Note(fmt::format("SetFlag({:X})", mask));
      m(self)->flags = m(self)->flags.get() | mask;
    });
    Redirect(fn::CentralManager_ClearFlag, [this, m](uint32_t self, int32_t mask) {
      Note(fmt::format("ClearFlag({:X})", mask));
      // Setting the bits first makes the exclusive-or clear them whatever they were: flags 0x5
      // with mask 0x6 become 0x7, then 0x1. The exclusive-or alone would give 0x3 and switch on a
      // bit that was off.
      m(self)->flags = (m(self)->flags.get() | mask) ^ mask;
    });
    Redirect(fn::CentralManager_GetSceneIndex,
             [m](uint32_t self) { return (m(self)->flags.get() & 0xF000) >> 12; });
    Redirect(fn::CentralManager_GetMode, [m](uint32_t self) { return m(self)->mode.get(); });
    Redirect(fn::CentralManager_SetGameState, [this, m](uint32_t self, int32_t v) {
      Note(fmt::format("SetGameState({})", v));
      m(self)->gameState = v;
    });
    Redirect(fn::CentralManager_GetGameState,
             [m](uint32_t self) { return m(self)->gameState.get(); });
    Redirect(fn::CentralManager_SetTimeFactor, [this, m](uint32_t self, float v) {
      Note(fmt::format("SetTimeFactor({})", v));
      m(self)->timeFactor = v;
    });
    Redirect(fn::CentralManager_AddLives, [this, m](uint32_t self, int32_t player, int32_t amount) {
      Note(fmt::format("AddLives({},{})", player, amount));
      const gref<PlayerRecord> r = m(self)->playerRecords.get()->at(static_cast<uint32_t>(player));
      // A missing record is skipped, and a player at 0 lives can gain but not lose: 0 with -1
      // stays 0, 0 with 2 becomes 2. The note is written in either case.
      if (r && (r->lives.get() != 0 || amount >= 0)) r->lives = r->lives.get() + amount;
    });
    // Points come first and the player second, the reverse of AddLives: "AddPoints(50,1)" is 50
    // points for player 1. The record's score is left alone.
    Redirect(fn::CentralManager_AddPoints, [this](uint32_t, int32_t points, int32_t player) {
      Note(fmt::format("AddPoints({},{})", points, player));
    });
    Redirect(fn::CentralManager_SetTimedPlayer,
             [this](uint32_t, int32_t slot) { Note(fmt::format("SetTimedPlayer({})", slot)); });
    Redirect(fn::CentralManager_ResetPlayerLives,
             [this](uint32_t, int32_t slot) { Note(fmt::format("ResetPlayerLives({})", slot)); });
  }

  // The effect, the mode cue and the two round ends reach classes of later issues: always doubles.
  void RedirectEffectsAndRoundEnds() {
    Redirect(fn::CentralManager_StartModeCue, [this](uint32_t) { Note("StartModeCue"); });
    // Noted as "TimeOut", and CompleteRound below as "GoalReached", so tests look for the way the
    // round ended, not the method's name.
    Redirect(fn::CentralManager_RequestEndGame, [this](uint32_t) { Note("TimeOut"); });
    Redirect(fn::CentralManager_CompleteRound, [this](uint32_t) { Note("GoalReached"); });
    RedirectShowEffectAt();
  }
};

}  // namespace game_test
