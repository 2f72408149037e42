// A match on the stand-in match level (data/scenes/Level6, data/scenes/Arena4 in mode 5) in a
// booted runtime with an engine, set up through the central manager's own guest entries as the
// menus set it up: mode, the player counts (humans on the first slots, computer players on the
// rest), the start lives and the scene index; then the manager loads the level's scene
// (LoadCurrentScene), whose waking chooses the level's named slots and the mode's entries
// (SelectNamedEntries) before the level's objects start. Shared by the match tests and
// the match frame benchmark.
//
// Only classes and operations of later subsystems stand in: the screen fader on the manager's
// effect object, the mode cues, the scene-event hook, the controllers' service, the font set,
// the camera rig's getter and its focus component, and the character's look, effect settings,
// pop-up scaler and screen effect. The level's row theme and stage layouts are game data
// (data/prefabs/Themes/ThemeStandard, data/prefabs/MatchLevel/RowLayouts).
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "effects/camera_focus.h"
#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "character/effect_settings.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "effects/game_screen_effect7.h"
#include "input/input_source_registry.h"
#include "manager/mode_cues.h"
#include "menus/items/match_setting_item.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/random.h"
#include "player/scripting/scripting_runtime.h"
#include "character/player_character.h"
#include "input/player_controllers.h"
#include "character/player_look.h"
#include "character/popup_scaler.h"
#include "manager/scene_events.h"
#include "support/script_fixture.h"

#if defined(ZANDREL_COVERAGE_HELP)
extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
#endif

namespace game_test {

// A test's stated help: what a match test does in place of a class that is not in play (the
// menus' set-up, the results screen's next round, ...) or to look at the match. The coverage run
// of the whole matches (scripts/coverage.sh) builds with ZANDREL_COVERAGE_HELP and plays them a
// second time with ZANDREL_COVERAGE_LEAVE_OUT_HELP set: then the counts of what runs inside a
// help are dropped, so its list tells the operations play reaches from those only a help reaches.
template <typename F>
decltype(auto) Help(F&& help) {
#if defined(ZANDREL_COVERAGE_HELP)
  static const bool leave_out = std::getenv("ZANDREL_COVERAGE_LEAVE_OUT_HELP") != nullptr;
  if (leave_out) {
    __gcov_dump();  // keeps what ran before the help
    __gcov_reset();
    struct DropCounts {
      ~DropCounts() { __gcov_reset(); }  // what ran inside the help
    } drop;
    return std::forward<F>(help)();
  }
#endif
  return std::forward<F>(help)();
}

class MatchLevel {
 public:
  static constexpr int32_t kScene = 5;  // "Level6" ("Arena4" in mode 5): players in the palette
  static constexpr int32_t kBonusScene = 6;          // "BonusLevel", the level of mode 6
  static constexpr uint32_t kBonusTimeLimit = 120;   // the random match's time limit of mode 6
  // The gate count (GetSettingA) the menus' match settings give.
  static constexpr auto kMenuGateCount = static_cast<uint32_t>(kMatchOptionOfSettings);
  static constexpr float kFrame = 0.05f;

  MatchLevel(testing_support::ScriptRuntime& script, engine::Engine& eng)
      : script_(script), eng_(eng) {
    settings_class_ = StandIn(kClassEffectSettings, "EffectSettings", sizeof(EffectSettings));
    StandIn(kClassPlayerLook, "PlayerLook", sizeof(PlayerLook));
    StandIn(kClassPopupScaler, "PopupScaler", sizeof(PopupScaler));
    focus_class_ = StandIn(kClassCameraFocus, "CameraFocus", sizeof(CameraFocus));
    // The rig's getter is bound at run time by the camera's own subsystem: the level's rig.
    script_.BindStub(stub::CameraRig_get_Instance, [this] { return rig_; });
    script_.BindStub(stub::SceneEvents_Notify, [](uint32_t, int32_t) {});
  }

  gref<CentralManager> Manager() {
    return script_.Call<gref<CentralManager>>(fn::CentralManager_get_Instance);
  }
  gref<InputSourceRegistry> Registry() {
    return script_.Call<gref<InputSourceRegistry>>(fn::InputSourceRegistry_get_Instance);
  }
  // A manager entry on the manager instance.
  template <typename... A>
  void Entry(const script::Fn<void(gref<CentralManager>, A...)>& entry,
             std::type_identity_t<A>... args) {
    script_.Call(entry, Manager(), args...);
  }
  void Step() { eng_.Step(script_.ctx(), kFrame); }

  // The menus' set-up of a match of four, the seed fixed, and the level loaded by the manager.
  // False when the level's scene is not there after the frame.
  bool SetUp(int32_t mode, int32_t humans, int32_t seed) {
    return SetUpOn(mode, humans, seed, SceneIndex(mode), 0, SceneName(mode));
  }
  // The same on a scene index of the manager's scene table `table` (0 the first, 1 and 2 the
  // alternative tables), which must load the scene `scene`.
  bool SetUpOn(int32_t mode, int32_t humans, int32_t seed, int32_t index, int32_t table,
               const std::string& scene) {
    managed::GlobalRandom().Seed(seed);
    // The manager is made by the first script that asks for it (in the game the title's, before
    // the menus' set-up), not by the help below.
    Manager();
    // Help: the menus' set-up of the match, raised as the manager calls their items make (the
    // game-type item's mode, the players screen's counts, the scene-select item's level, the
    // match settings' time limit and gate count, and the players screen's load of the level);
    // the real-menu tests play the same set-up through the menu scene.
    Help([&] {
      Entry(fn::CentralManager_SetMode, mode);
      Entry(fn::CentralManager_SetPlayerCount, 4);
      Entry(fn::CentralManager_SetHumanPlayers, humans);
      Entry(fn::CentralManager_SetComputerPlayers, 4 - humans);
      Entry(fn::CentralManager_SetStartLives, uint32_t{3});
      Entry(fn::CentralManager_SetSceneIndex, index);
      // Mode 6 plays on its own level with the time limit the random match gives it.
      if (mode == 6) Entry(fn::CentralManager_SetTimeLimit, kBonusTimeLimit);
      // The gate count the random drop spawner holds against the player count, as the menus'
      // match settings give it: in modes 1, 2 and 4 to 6 (the return to the menu gives it in
      // every mode); in modes 0 and 3 a fresh manager's 0 keeps the spawner shut.
      if (mode != 0 && mode != 3) {
        Entry(fn::CentralManager_SetSettingA, kMenuGateCount);
      }
      // No built class chooses an alternative scene table; the manager's field is written.
      Manager()->sceneTableIndex = table;
      Entry(fn::CentralManager_LoadCurrentScene);
    });
    Step();
    if (eng_.scenes().scene_name() != scene) return false;
    if (!GiveAnnounceSettings() || !GiveRig()) return false;
    // The level's named slots and the mode's entries were chosen as the level woke (its
    // NamedEntriesLoader); the manager names them for scene indexes and modes 0 to 5 only: mode
    // 6 on its own level has neither, and its rules find no entries (its level needs none).
    return true;
  }
  static std::string SceneName(int32_t mode) {
    if (mode == 6) return "BonusLevel";
    return mode == 5 ? "Arena4" : "Level6";
  }
  static int32_t SceneIndex(int32_t mode) { return mode == 6 ? kBonusScene : kScene; }
  // The players the set-up spawns for a match of four: two in mode 4 (both on slot 0's
  // controller), four otherwise.
  static uint32_t SpawnedPlayers(int32_t mode) { return mode == 4 ? 2u : 4u; }
  // The cell values the bonus level's completion counter holds in the game data, one layout per
  // round (two rounds): each row's five places from x = -4 to x = 4 (0 kills, 2 to 4 to be
  // visited).
  static std::vector<std::array<std::vector<int32_t>, 2>> BonusLayouts() {
    return {{{{0, 0, 0, 3, 4}, {0, 0, 0, 0, 0}}}, {{{0, 0, 0, 0, 4}, {0, 0, 0, 2, 0}}}};
  }

  // The spawned players by the slot the set-up gave them (the template's clones). The slot is the
  // character's spawn index: in mode 4 the round start gives both characters player index 0.
  std::vector<engine::GameObject*> Players() {
    std::vector<engine::GameObject*> by_slot(4, nullptr);
    const uint32_t character_class = ClassSlot(kClassPlayerCharacter);
    eng_.scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name != "Player(Clone)" || go->destroy_pending) return;
      engine::Component* c = eng_.scene().GetComponent(go, character_class);
      if (!c) return;
      const auto slot = static_cast<size_t>(gref<PlayerCharacter>(c->wrapper)->spawnIndex.get());
      if (slot < by_slot.size()) by_slot[slot] = go;
    });
    return by_slot;
  }

  uint32_t ClassSlot(uint32_t slot) {
    return script_.Read<uint32_t>(scripting::SlotAddress("Assembly-CSharp", slot));
  }

 private:
  // The level's camera rig, with the focus component the manager's focus player writes.
  bool GiveRig() {
    rig_ = 0;
    eng_.scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (rig_ || go->name != "Rig" || go->asset) return;
      if (engine::Component* c = eng_.scene().GetComponent(go, managed::FindClass("CameraRig"))) {
        rig_ = c->wrapper;
        eng_.scene().AddScript(go, focus_class_, &script_.ctx());
      }
    });
    return rig_ != 0;
  }
  // The announcement of a bonus life (the game data's "Effects/Announce") carries the effects'
  // settings component, which stands in here.
  bool GiveAnnounceSettings() {
    engine::GameObject* sign =
        eng_.scene().FindGameObject(eng_.scenes().LoadResource("Effects/Announce"));
    if (!sign) return false;
    if (!eng_.scene().GetComponent(sign, settings_class_)) {
      eng_.scene().AddScript(sign, settings_class_, &script_.ctx());
    }
    return eng_.scene().GetComponent(sign, settings_class_) != nullptr;
  }

  managed::ClassHandle StandIn(uint32_t slot, const std::string& name, uint32_t size) {
    managed::ClassDesc desc;
    desc.name = "Tests." + name;
    desc.base_name = "UnityEngine.MonoBehaviour";
    desc.instance_size = size;
    const managed::ClassHandle handle = managed::RegisterClass(desc);
    script_.BindSlot("Assembly-CSharp", slot, handle);
    return handle;
  }

  testing_support::ScriptRuntime& script_;
  engine::Engine& eng_;
  managed::ClassHandle settings_class_ = 0;
  managed::ClassHandle focus_class_ = 0;
  uint32_t rig_ = 0;
};

}  // namespace game_test
