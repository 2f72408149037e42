// CentralManager's player records, player-wide operations, player colours and per-player
// objects, through their guest addresses.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "central_manager_flow.h"
#include "looks/material_colour_pulse.h"
#include "engine_stubs.h"
#include "triggers/indexed_apply_table.h"
#include "manager/level_assets.h"
#include "looks/mesh_swapper.h"
#include "character/player_flag_component.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "character/trigger_switch_off_sequence.h"
#include "support/process.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Drives CentralManager's player methods by guest address and checks what they leave behind in
// guest fields, engine objects and the call log in calls_. The tests put players into the
// manager's record slots, call one method for a slot, then compare the log in order, so both the
// choice of players and the sequence of effects are pinned down. The helpers here serve the colour
// tests: they build models whose materials start at a known colour, hand the manager a palette and
// read the materials back. A wrong slot is tested apart from an empty one, since the two can end
// differently.
class CentralManagerPlayersTest : public CmFixture {
 protected:
  // Shorthand for methods whose only argument besides the manager is a 32-bit number. Methods with
  // other arguments go through script().Call directly.
  void Call(uint32_t address, int32_t slot) { script().Call(address, manager_, slot); }

  // The slot's player object gets a MeshSwapper over parts with renderers of the given material
  // counts; its model prefab (the level-asset component's entry A of the slot) gets a swapper
  // of the same shape whose materials hold the given source colour.
  void GiveModels(int32_t slot, uint32_t player_object, std::vector<int> materials_per_part,
                  bool prefab_swapper, Colour source_colour = {0.1f, 0.2f, 0.3f, 0.4f}) {
    // The player's own materials start at 0,0,0,0. No test applies that colour, so a material that
    // was never written can be told from one set to black, which is 0,0,0,1.
    AddSwapper(player_object, materials_per_part, {0, 0, 0, 0});
    engine::GameObject* holder = eng().scene().CreateGameObject("Assets");
    engine::ScriptBehaviour* assets =
        eng().scene().AddScript(holder, Slot(kClassLevelAssets), &script().ctx());
    engine::GameObject* prefab = eng().scene().CreateGameObject("ModelPrefab");
    // Without a swapper the prefab object still exists and is still entered in the table, so a
    // test can single out the missing component from a missing prefab.
    if (prefab_swapper) AddSwapper(prefab->wrapper, materials_per_part, source_colour);
    // Four entries, one per player slot, with the others null. The slot indexes this vector
    // unchecked and must be 0 to 3.
    std::vector<uint32_t> entries(4, 0);
    entries[static_cast<size_t>(slot)] = prefab->wrapper;
    gref<LevelAssets>(assets->wrapper)->entriesA =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", entries));
    // The manager now refers to this new component in place of an earlier one, so after several
    // calls only the prefab of the last slot given would be found.
    manager_->loadedComponent = gref<Object>(assets->wrapper);
  }
  // Materials of the part objects of a player object's swapper, in order.
  std::vector<std::vector<engine::Material*>> PartMaterials(uint32_t player_object) {
    // Walks the swapper's guest-side parts array, which fixes the order of the result, and not the
    // scene's children. The object must have a swapper and each part a renderer, as neither lookup
    // is checked. The lists are copies, but they point at the live materials, so colours read from
    // them later are current.
    std::vector<std::vector<engine::Material*>> out;
    const auto* swapper =
        eng().scene().GetComponent(eng().scene().FindGameObject(player_object), swapper_class_);
    const auto parts = gref<MeshSwapper>(swapper->wrapper)->parts.get();
    for (uint32_t k = 0; k < parts->length(); ++k) {
      auto* r = static_cast<engine::Renderer*>(eng().scene().GetComponent(
          eng().scene().FindGameObject(parts->at(k).address), renderer_class_));
      out.push_back(r->materials);
    }
    return out;
  }
  // Gives the colour as text, for example 0.5,0.25,1,1. A material without the property gives
  // "none", which equals no colour text, so a comparison fails instead of reading a default.
  static std::string ColourOf(const engine::Material* m) {
    const auto it = m->colors.find("_Color");
    if (it == m->colors.end()) return "none";
    return fmt::format("{},{},{},{}", it->second.r, it->second.g, it->second.b, it->second.a);
  }
  // Builds a guest array and passes it through the manager's own setter, so the tests depend on
  // SetPalette as well. The position in the list is the slot the colour belongs to.
  void SetPaletteOf(std::vector<Colour> colours) {
    const auto array = managed::NewArray<Colour>(Slot(kClassColour), static_cast<int32_t>(colours.size()));
    for (uint32_t i = 0; i < colours.size(); ++i) array->set(i, colours[i]);
    script().Call(fn::CentralManager_SetPalette, manager_, array);
  }

 private:
  // Gives the owner a swapper with one child object per list entry, each with a renderer holding
  // that many materials. {3, 1} makes two parts, the first with three materials and the second
  // with one.
  void AddSwapper(uint32_t owner, const std::vector<int>& materials_per_part, Colour colour) {
    engine::GameObject* go = eng().scene().FindGameObject(owner);
    engine::ScriptBehaviour* swapper = eng().scene().AddScript(go, swapper_class_, &script().ctx());
    std::vector<uint32_t> parts;
    for (size_t k = 0; k < materials_per_part.size(); ++k) {
      engine::GameObject* part =
          eng().scene().CreateGameObject(fmt::format("{}.part{}", go->name, k));
      eng().scene().SetParent(part->transform, go->transform);
      engine::Renderer* r = eng().render().AddRenderer(part);
      // Starts from an empty list so that the part ends up with exactly the requested number of
      // materials, whatever the new renderer came with.
      r->materials.clear();
      for (int j = 0; j < materials_per_part[k]; ++j) {
        engine::Material* m = eng().render().CreateMaterial(fmt::format("m{}{}", k, j));
        m->colors["_Color"] = {colour.r.get(), colour.g.get(), colour.b.get(), colour.a.get()};
        r->materials.push_back(m);
      }
      parts.push_back(part->wrapper);
    }
    // The array keeps the order of materials_per_part, so index k in PartMaterials is entry k of
    // the list given to GiveModels.
    gref<MeshSwapper>(swapper->wrapper)->parts =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", parts));
  }
};

// --- Records ---

TEST_F(CentralManagerPlayersTest, EnsurePlayerRecordMakesTheRecordOnce) {
  // Two objects for the same slot: the second is bound later to show that rebinding swaps the
  // object and keeps the record.
  const uint32_t first = NewPlayer(2, 2), second = NewPlayer(2, 2);
  const gref<PlayerRecord> r = Bind(2, first);
  ASSERT_TRUE(r);
  EXPECT_EQ(managed::ClassOf(r), Slot(kClassPlayerRecord));
  ASSERT_TRUE(r->counters.get());  // its constructor ran
  EXPECT_EQ(r->counters.get()->length(), 9u);
  EXPECT_EQ(r->characterObject.get().address, first);
  EXPECT_EQ(r->floatValue.get(), SlotFloatValue(kCmRecordTimeValue));

  // These values differ from what a bind writes, so the checks after the rebind show which fields
  // are reset (bonusProgress from 77 to 0, floatValue from 12.5 to the configured value) and which
  // survive (score, lives and bonusThreshold).
  r->score = 500;
  r->lives = 3;
  r->bonusThreshold = 40000;
  r->bonusProgress = 77;
  r->floatValue = 12.5f;
  EXPECT_EQ(Bind(2, second), r);  // the same record, rebound
  EXPECT_EQ(r->characterObject.get().address, second);
  EXPECT_EQ(r->bonusProgress.get(), 0u);
  EXPECT_EQ(r->score.get(), 500u);
  EXPECT_EQ(r->lives.get(), 3u);
  EXPECT_EQ(r->bonusThreshold.get(), 40000u);
  EXPECT_EQ(r->floatValue.get(), SlotFloatValue(kCmRecordTimeValue));

  // In a challenge game the float value stays.
  r->floatValue = 12.5f;
  // 0x7080 is 7 shifted left by 12, plus 0x80. The same upper bits carry the scene number in the
  // highlight test.
  manager_->flags = 0x7080;
  Bind(2, first);
  EXPECT_EQ(r->floatValue.get(), 12.5f);
}

TEST_F(CentralManagerPlayersTest, EnsurePlayerRecordOutsideTheArrayChangesNothing) {
  const uint32_t player = NewPlayer(0, 0);
  // 4 is the first index past the four records, -1 would lie before the array if it were not
  // checked, and 100 is far outside.
  for (const int32_t slot : {4, -1, 100}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(RaisedKind([&] {
                script().Call(fn::CentralManager_EnsurePlayerRecord, manager_, slot, player);
              }),
              ExceptionKind::kIndexOutOfRange);
  }
  // The exception must come before anything is stored, so all four entries are still null.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(manager_->playerRecords.get()->at(i));
}

TEST_F(CentralManagerPlayersTest, SetPlayerActiveLogsSwitchesAndActivates) {
  const std::vector<uint32_t> players = Players(3);
  script().Call(fn::CentralManager_SetPlayerActive, manager_, 2, false);
  EXPECT_FALSE(eng().scene().FindGameObject(players[2])->active_self);
  // The text is the prefix, the slot number and the suffix. It does not depend on the flag, so the
  // same line is expected for switching off and on.
  const std::string line = "Log(" + SlotText(kCmPlayerActiveText) + "2" +
                           SlotText(kCmPlayerActiveSuffix) + ")";
  EXPECT_EQ(calls_, std::vector<std::string>{line});

  calls_.clear();
  script().Call(fn::CentralManager_SetPlayerActive, manager_, 2, true);
  EXPECT_TRUE(eng().scene().FindGameObject(players[2])->active_self);
  // The log line comes before the character's activation. Switching off, checked above, logs the
  // line without calling the character.
  EXPECT_EQ(calls_, (std::vector<std::string>{line, "PC2.Activate"}));

  // Without a character on the object there is nothing to activate.
  eng().scene().Destroy(CharacterOf(players[1]));
  // A step of zero length lets the engine complete the destruction, so the call below finds an
  // object without the character component.
  eng().Step(script().ctx(), 0.0f);
  calls_.clear();
  script().Call(fn::CentralManager_SetPlayerActive, manager_, 1, true);
  // Looks at the character calls alone, so the log line written by the same method does not matter
  // here.
  EXPECT_EQ(CallsOf("PC"), std::vector<std::string>{});
}

TEST_F(CentralManagerPlayersTest, AttachPlayerTriggersHandsTheOwnTriggersOver) {
  const std::vector<uint32_t> players = Players(4);
  // A recognisable address that the expected sound call prints in hex, which shows that the effect
  // is played on this character's component.
  Pc(players[2])->tunedComponent = gref<Object>(0x1234);
  // A trigger belongs to the slot one below its value: slot 2 owns value 3, slot 0 owns value 1,
  // and 0 matches no slot. The third trigger is already on, to show that its state does not
  // exclude it from the hand-over.
  const uint32_t t[] = {NewTrigger(3), NewTrigger(1), NewTrigger(3, true), NewTrigger(0)};
  for (const uint32_t trigger : t) {
    script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, trigger);
  }

  Call(fn::CentralManager_AttachPlayerTriggers, 2);
  // The sound comes once and first, then each own trigger is switched on in the order of
  // registration.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Sound.PlayEffectOn(15,1234)",
                                              fmt::format("Trigger.SwitchOn({:X})", t[0]),
                                              fmt::format("Trigger.SwitchOn({:X})", t[2])}));
  EXPECT_FALSE(gref<TwoStateTrigger>(t[1])->on);
  EXPECT_FALSE(gref<TwoStateTrigger>(t[3])->on);
  // The release: a switch-off sequence on the character's object, its queue the handed
  // triggers in registry order, its player the object's character.
  auto* sequence = eng().scene().GetComponent(eng().scene().FindGameObject(players[2]),
                                              Slot(kClassTriggerSwitchOffSequence));
  ASSERT_NE(sequence, nullptr);
  // The wrapper outlives the engine's record once the sequence is replaced.
  const uint32_t sequence_wrapper = sequence->wrapper;
  const gref<TriggerSwitchOffSequence> fields(sequence_wrapper);
  EXPECT_EQ(fields->Player.get().address, CharacterOf(players[2]));
  ASSERT_TRUE(fields->Triggers.get());
  EXPECT_EQ(managed::ClassOf(fields->Triggers.get()),
            managed::ListClassOf(Slot(kClassTwoStateTrigger)));
  EXPECT_EQ(ListItems(fields->Triggers), (std::vector<uint32_t>{t[0], t[2]}));

  // A second release replaces the running sequence with one of its own queue; a player without
  // triggers gets an empty queue.
  Call(fn::CentralManager_AttachPlayerTriggers, 2);
  // The old sequence is gone only after the engine has stepped, so the aliveness check and the new
  // lookup have to follow this line.
  eng().Step(script().ctx(), 0.0f);
  EXPECT_FALSE(eng().scene().IsAlive(sequence_wrapper));
  auto* again = eng().scene().GetComponent(eng().scene().FindGameObject(players[2]),
                                           Slot(kClassTriggerSwitchOffSequence));
  ASSERT_NE(again, nullptr);
  const gref<TriggerSwitchOffSequence> renewed(again->wrapper);
  // The queue must be a new list object. The same two triggers in a shared list would pass the
  // content check below while both sequences worked on one queue.
  EXPECT_NE(renewed->Triggers.get().address, fields->Triggers.get().address);
  EXPECT_EQ(ListItems(renewed->Triggers), (std::vector<uint32_t>{t[0], t[2]}));
  Call(fn::CentralManager_AttachPlayerTriggers, 3);
  auto* empty = eng().scene().GetComponent(eng().scene().FindGameObject(players[3]),
                                           Slot(kClassTriggerSwitchOffSequence));
  ASSERT_NE(empty, nullptr);
  // Slot 3 would own value 4, which no trigger here has. The sequence is still created and its
  // list exists with a count of zero.
  EXPECT_EQ(managed::ListCount(gref<TriggerSwitchOffSequence>(empty->wrapper)->Triggers), 0);
}

TEST_F(CentralManagerPlayersTest, NotifyAllCharactersSkipsSlotsWithoutAPlayer) {
  const std::vector<uint32_t> players = Players(4);
  // The record itself stays in place and only its object is cleared, so the skip has to test the
  // object reference and not just the record.
  manager_->playerRecords.get()->at(1)->characterObject = gref<Object>(nullptr);
  script().Call(fn::CentralManager_NotifyAllCharacters, manager_);
  EXPECT_EQ(calls_, (std::vector<std::string>{"PC0.DeathStop", "PC2.DeathStop", "PC3.DeathStop"}));
}

TEST_F(CentralManagerPlayersTest, PlayerLostLifeHitsTheOthersThatAreNotDying) {
  const std::vector<uint32_t> players = Players(4);
  manager_->playerRecords.get()->at(1)->lives = 3;
  Call(fn::CentralManager_PlayerLostLife, 1);
  // The life is taken from the given slot first, then the other players are hit in slot order,
  // each with its own object as the argument. Slot 1 gets no hit itself.
  EXPECT_EQ(calls_, (std::vector<std::string>{"AddLives(1,-1)", "PC0.Hit(Player0)", "PC2.Hit(Player2)",
                                              "PC3.Hit(Player3)"}));
  // 3 lives and a change of -1 leave 2.
  EXPECT_EQ(manager_->playerRecords.get()->at(1)->lives.get(), 2u);

  calls_.clear();
  // Marks player 3 as already out of play, so a loss by slot 0 now hits slots 1 and 2 only.
  Pc(players[3])->outOfPlay = true;
  Call(fn::CentralManager_PlayerLostLife, 0);
  EXPECT_EQ(calls_, (std::vector<std::string>{"AddLives(0,-1)", "PC1.Hit(Player1)", "PC2.Hit(Player2)"}));
}

TEST_F(CentralManagerPlayersTest, AnyPlayerBlockedCastsFromEveryPresentPlayer) {
  EXPECT_FALSE(
      script().Call<bool>(fn::CentralManager_AnyPlayerBlocked, manager_, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(calls_, std::vector<std::string>{});  // no player, no ray

  const std::vector<uint32_t> players = Players(2);
  // Distinct positions let the log tell whose ray is whose. An entry reads origin, direction and
  // distance, so the ray from this player begins with 1,2,3.
  eng().scene().FindGameObject(players[0])->transform->local_position = {1, 2, 3};
  eng().scene().FindGameObject(players[1])->transform->local_position = {4, 5, 6};
  EXPECT_FALSE(
      script().Call<bool>(fn::CentralManager_AnyPlayerBlocked, manager_, 0.0f, 0.0f, -1.0f));
  const std::string distance = fmt::format("{}", SlotFloatValue(kCmBlockRayDistance));
  // With no hit the search has to go through both players before it can answer false.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Ray(1,2,3>0,0,-1:" + distance + ")",
                                              "Ray(4,5,6>0,0,-1:" + distance + ")"}));
  calls_.clear();
  // Makes the ray cast report a hit from here on. Two players are present, so a single logged ray
  // proves that the search stops early.
  ray_hits_ = true;
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_AnyPlayerBlocked, manager_, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(calls_.size(), 1u);  // the first hit answers
}

// --- Colours and per-player objects ---

TEST_F(CentralManagerPlayersTest, PaletteIsStoredAndReadWithItsIndexCheck) {
  SetPaletteOf({{1, 0, 0, 1}, {0, 1, 0, 1}});
  EXPECT_EQ(ColourText(script().Call<Colour>(fn::CentralManager_GetPlayerColour, manager_, 1)),
            "0,1,0,1");
  // The limit is the length of the palette and not the number of player slots: 2 and 3 are valid
  // slots, yet with two colours they raise just as -1 does.
  for (const int32_t slot : {2, 3, -1}) {
    EXPECT_EQ(RaisedKind([&] {
                script().Call<Colour>(fn::CentralManager_GetPlayerColour, manager_, slot);
              }),
              ExceptionKind::kIndexOutOfRange)
        << slot;
  }
}

TEST_F(CentralManagerPlayersTest, ApplyPlayerColourColoursTheFirstMaterialOfEachPart) {
  const std::vector<uint32_t> players = Players(2);
  SetPaletteOf({{1, 0, 0, 1}, {0.5f, 0.25f, 1, 1}});
  // A part with several materials and a part with one show that the first material is chosen anew
  // for each part, not once for the whole model.
  GiveModels(1, players[1], {3, 1}, true);
  Call(fn::CentralManager_ApplyPlayerColour, 1);
  const auto materials = PartMaterials(players[1]);
  ASSERT_EQ(materials.size(), 2u);
  ASSERT_EQ(materials[0].size(), 3u);
  EXPECT_EQ(ColourOf(materials[0][0]), "0.5,0.25,1,1");
  // The materials began at 0,0,0,0, so the alpha of 1 shows that black was written here and that
  // the later materials were not simply skipped.
  EXPECT_EQ(ColourOf(materials[0][1]), "0,0,0,1");  // the engine's black
  EXPECT_EQ(ColourOf(materials[0][2]), "0,0,0,1");
  EXPECT_EQ(ColourOf(materials[1][0]), "0.5,0.25,1,1");
}

// Run by the test below in a child process with the visibility switch on: the colours the
// manager sets through the engine's stub reach the host's trace of the material colour setter,
// called from the engine's SetColor.
TEST_F(CentralManagerPlayersTest, DISABLED_TracedPlayerColoursShowTheHostsColourLines) {
  // The switch has to come from the environment of the process. Started without it, the test stops
  // here and does not go on to compare an empty trace.
  ASSERT_NE(std::getenv("ZANDREL_VISIBILITY_TRACE"), nullptr);
  const std::vector<uint32_t> players = Players(2);
  SetPaletteOf({{1, 0, 0, 1}, {0.5f, 0.25f, 1, 1}});
  // One part with two materials gives exactly two colour writes, the palette colour and then
  // black, and so exactly two trace lines.
  GiveModels(1, players[1], {2}, true);
  Call(fn::CentralManager_ApplyPlayerColour, 1);
  const auto materials = PartMaterials(players[1]);
  ASSERT_EQ(materials.size(), 1u);
  ASSERT_EQ(materials[0].size(), 2u);
  EXPECT_EQ(ColourOf(materials[0][0]), "0.5,0.25,1,1") << "the setter ran";
  // The function's guest address is needed to work out the return address expected in the trace
  // lines.
  const uint32_t set_color = scripting::FindFunction("UnityEngine.Material::SetColor(string,Color)");
  ASSERT_NE(set_color, 0u);
  // lr is the return address seen by the traced setter. Four bytes past the start of SetColor
  // means it was entered from SetColor itself, so the manager's calls went through the engine's
  // stub. The lines must also come in the order of the materials.
  EXPECT_EQ(script().logs().matching("ZAND_COLOR"),
            (std::vector<std::string>{
                fmt::format("ZAND_COLOR material={:08X} property=_Color lr={:08X} rgba=0.5,0.25,1,1",
                            materials[0][0]->wrapper, set_color + 4),
                fmt::format("ZAND_COLOR material={:08X} property=_Color lr={:08X} rgba=0,0,0,1",
                            materials[0][1]->wrapper, set_color + 4)}));
}

TEST(CentralManagerPlayerColourTrace, ColoursSetByScriptCodeReachTheHostsTrace) {
  // Linux's link to the running executable, so the child is this same test binary.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // The child gets the trace variable in its environment from the start. The target test is
  // disabled in ordinary runs, so it takes the extra flag to run it, and the filter keeps the
  // child to that one test.
  testing_support::ChildProcess child(
      self,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=CentralManagerPlayersTest.DISABLED_TracedPlayerColoursShowTheHostsColourLines"},
      {{"ZANDREL_VISIBILITY_TRACE", "1"}});
  EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 0) << child.output();
  // The exit code alone is not enough: a filter that matches nothing, for example after a rename,
  // can also end with 0. This line proves that one test really ran and passed.
  EXPECT_NE(child.output().find("[  PASSED  ] 1 test."), std::string::npos) << child.output();
}

TEST_F(CentralManagerPlayersTest, ApplyPlayerColourNeedsBothSwappers) {
  const std::vector<uint32_t> players = Players(1);
  SetPaletteOf({{1, 0, 0, 1}});
  GiveModels(0, players[0], {2}, false);  // the prefab has no swapper
  Call(fn::CentralManager_ApplyPlayerColour, 0);
  // Neither the palette colour nor black arrived, so the method leaves the model alone when the
  // prefab side is missing, although the player has a swapper of its own.
  EXPECT_EQ(ColourOf(PartMaterials(players[0])[0][0]), "0,0,0,0");  // untouched
  // A missing record is the caller's fault.
  EXPECT_EQ(RaisedKind([&] { Call(fn::CentralManager_ApplyPlayerColour, 3); }),
            ExceptionKind::kNullReference);
}

TEST_F(CentralManagerPlayersTest, RestorePlayerColoursCopiesThePrefabsColours) {
  const std::vector<uint32_t> players = Players(1);
  GiveModels(0, players[0], {2, 1}, true, {0.1f, 0.2f, 0.3f, 0.4f});
  Call(fn::CentralManager_RestorePlayerColours, 0);
  for (const auto& part : PartMaterials(players[0])) {
    // Each material gets the prefab's colour, including the second one of the first part, which
    // ApplyPlayerColour would have turned black.
    for (const engine::Material* m : part) EXPECT_EQ(ColourOf(m), "0.1,0.2,0.3,0.4");
  }
}

TEST_F(CentralManagerPlayersTest, RestorePlayerColoursWithoutPrefabSwapperWhitensTheModel) {
  const std::vector<uint32_t> players = Players(1);
  GiveModels(0, players[0], {1}, false);
  engine::GameObject* go = eng().scene().FindGameObject(players[0]);
  engine::ScriptBehaviour* controller =
      eng().scene().AddScript(go, controller_class_, &script().ctx());
  engine::GameObject* model = eng().scene().CreateGameObject("Model");
  engine::GameObject* child = eng().scene().CreateGameObject("ModelChild");
  // The second renderer sits on a child, so the test fails if only the model's root object is
  // whitened.
  eng().scene().SetParent(child->transform, model->transform);
  engine::Material* a = eng().render().CreateMaterial("a");
  engine::Material* b = eng().render().CreateMaterial("b");
  eng().render().AddRenderer(model, a);
  eng().render().AddRenderer(child, b);
  // The model is not parented to the player object. This field is the link the method has to
  // follow to reach the two renderers.
  gref<PlayerInputController>(controller->wrapper)->model = gref<Object>(model->wrapper);
  Call(fn::CentralManager_RestorePlayerColours, 0);
  for (const engine::GameObject* o : {model, child}) {
    auto* r = static_cast<engine::Renderer*>(
        eng().scene().GetComponent(const_cast<engine::GameObject*>(o), renderer_class_));
    EXPECT_EQ(ColourOf(r->materials.front()), "1,1,1,1") << o->name;
  }
}

TEST_F(CentralManagerPlayersTest, TogglePlayerHighlightAddsThenRemoves) {
  const std::vector<uint32_t> players = Players(3);
  SetPaletteOf({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}});
  // Both colour methods are replaced by notes, so the test sees which one the toggle picks and
  // needs no models or prefabs.
  Redirect(fn::CentralManager_ApplyPlayerColour,
           [this](uint32_t, int32_t s) { Note(fmt::format("ApplyPlayerColour({})", s)); });
  Redirect(fn::CentralManager_RestorePlayerColours,
           [this](uint32_t, int32_t s) { Note(fmt::format("RestorePlayerColours({})", s)); });
  // Scenes 5 and 6 end the highlight by applying the player's colour again, while 3 and 7 restore
  // the model's own colours. 3 and 7 lie on either side of the pair, so a one-sided comparison
  // would be caught.
  for (const int32_t scene : {5, 6, 3, 7}) {
    SCOPED_TRACE(scene);
    calls_.clear();
    // The scene number starts at bit 12 of the flags: scene 5 gives 0x5000. The assignment clears
    // the lower bits as well.
    manager_->flags = scene << 12;
    Call(fn::CentralManager_TogglePlayerHighlight, 2);
    engine::Component* pulse =
        eng().scene().GetComponent(eng().scene().FindGameObject(players[2]), pulse_class_);
    ASSERT_NE(pulse, nullptr);
    // The wrapper outlives the engine's record of the destroyed behaviour.
    const uint32_t pulse_wrapper = pulse->wrapper;
    // The first toggle adds the pulse and sets it up from the slot: slot 2 takes the third palette
    // entry, 0,0,1,0.5, as its base colour. No colour method runs at this point.
    const gref<MaterialColourPulse> p(pulse_wrapper);
    EXPECT_EQ(script().ReadString(p->propertyName.get().address), SlotText(kCmColourProperty));
    EXPECT_EQ(ColourText(p->baseColour), "0,0,1,0.5");
    EXPECT_TRUE(p->pulseRed && p->pulseGreen && p->pulseBlue && p->towardTarget);
    EXPECT_EQ(p->pulseRate.get(), SlotFloatValue(kCmHighlightRate));
    EXPECT_EQ(calls_, std::vector<std::string>{});

    // The second toggle finds the pulse and takes it off. The step completes the removal, which
    // also leaves the object without a pulse for the next scene in the loop.
    Call(fn::CentralManager_TogglePlayerHighlight, 2);
    eng().Step(script().ctx(), 0.0f);
    EXPECT_FALSE(eng().scene().IsAlive(pulse_wrapper));
    EXPECT_EQ(calls_, std::vector<std::string>{scene == 5 || scene == 6 ? "ApplyPlayerColour(2)"
                                                                         : "RestorePlayerColours(2)"});
  }
}

TEST_F(CentralManagerPlayersTest, PerSlotOperationsNeedTheRecordAndItsObject) {
  const std::vector<uint32_t> players = Players(2);
  // Both players get a controller, so the silence for slot 0 below comes from the cleared object
  // reference and not from a missing component.
  for (const uint32_t p : players)
    eng().scene().AddScript(eng().scene().FindGameObject(p), controller_class_, &script().ctx());
  auto* flag = eng().scene().AddScript(eng().scene().FindGameObject(players[1]), flag_class_,
                                       &script().ctx());
  manager_->playerRecords.get()->at(0)->characterObject = gref<Object>(nullptr);

  // Slot 0 has a record without an object, slots 2 and 3 have no record. These methods pass over
  // both cases quietly, where ApplyPlayerColour raises for a missing record.
  for (const int32_t slot : {0, 2, 3}) {  // no object, no record
    Call(fn::CentralManager_ReversePlayerControls, slot);
    script().Call(fn::CentralManager_SetPlayerComponentFlag, manager_, slot, true);
    Call(fn::CentralManager_NotifyPlayerCharacter, slot);
  }
  EXPECT_EQ(calls_, std::vector<std::string>{});

  Call(fn::CentralManager_ReversePlayerControls, 1);
  Call(fn::CentralManager_NotifyPlayerCharacter, 1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Controller.Reverse(Player1)", "SetTimedPlayer(1)",
                                              "PC1.NotifyManager"}));
  // Set and then cleared, so the test shows that the argument is stored and not just that the flag
  // gets raised.
  script().Call(fn::CentralManager_SetPlayerComponentFlag, manager_, 1, true);
  EXPECT_TRUE(gref<PlayerFlagComponent>(flag->wrapper)->flag);
  script().Call(fn::CentralManager_SetPlayerComponentFlag, manager_, 1, false);
  EXPECT_FALSE(gref<PlayerFlagComponent>(flag->wrapper)->flag);
  // Passing over empty slots does not extend to a slot outside the array: 4 still raises.
  EXPECT_EQ(RaisedKind([&] { Call(fn::CentralManager_ReversePlayerControls, 4); }),
            ExceptionKind::kIndexOutOfRange);
}

TEST_F(CentralManagerPlayersTest, SwitchOffPlayerTriggersTouchesOnlyThatValue) {
  // The argument is compared with the trigger's value as it stands, so 2 means value 2, while
  // AttachPlayerTriggers would look for 3 when given slot 2. The third trigger is already off and
  // is still told to switch off.
  const uint32_t t[] = {NewTrigger(2, true), NewTrigger(3, true), NewTrigger(2, false),
                        NewTrigger(0, true)};
  for (const uint32_t trigger : t) {
    script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, trigger);
  }
  Call(fn::CentralManager_SwitchOffPlayerTriggers, 2);
  EXPECT_EQ(calls_, (std::vector<std::string>{fmt::format("Trigger.SwitchOff({:X})", t[0]),
                                              fmt::format("Trigger.SwitchOff({:X})", t[2])}));
  EXPECT_FALSE(gref<TwoStateTrigger>(t[0])->on);
  EXPECT_TRUE(gref<TwoStateTrigger>(t[1])->on);
  EXPECT_FALSE(gref<TwoStateTrigger>(t[2])->on);
  EXPECT_TRUE(gref<TwoStateTrigger>(t[3])->on);
}

TEST_F(CentralManagerPlayersTest, CollectedCountsAndScores) {
  const std::vector<uint32_t> players = Players(4);
  // Index 2 is left out, since that player loses its character below and must report 0.
  collected_[0] = 5;
  collected_[1] = 2;
  collected_[3] = 7;
  eng().scene().Destroy(CharacterOf(players[2]));
  eng().Step(script().ctx(), 0.0f);
  const auto counts =
      script().Call<Array<int32_t>>(fn::CentralManager_GetCollectedCounts, manager_);
  ASSERT_EQ(counts->length(), 4u);
  EXPECT_EQ(counts->at(0), 5);
  EXPECT_EQ(counts->at(1), 2);
  EXPECT_EQ(counts->at(2), 0);  // no PlayerCharacter
  EXPECT_EQ(counts->at(3), 7);

  // Slot i holds 100 * (i + 1), so 100 to 400, and a score in the wrong place shows at once.
  for (uint32_t i = 0; i < 4; ++i) manager_->playerRecords.get()->at(i)->score = 100 * (i + 1);
  struct Case {
    int32_t mode, count;
    std::vector<int32_t> scores;
  };
  // The result is as long as playerCount, even though four records exist throughout: a count of 2
  // gives {100, 200}. In mode 4 only the first entry carries a score and the rest stay 0, although
  // their records hold 200 to 400.
  for (const Case& c : {Case{1, 4, {100, 200, 300, 400}}, Case{4, 4, {100, 0, 0, 0}},
                        Case{0, 2, {100, 200}}, Case{4, 1, {100}}}) {
    SCOPED_TRACE(c.mode);
    manager_->mode = c.mode;
    manager_->playerCount = c.count;
    const auto scores = script().Call<Array<int32_t>>(fn::CentralManager_GetScores, manager_);
    ASSERT_EQ(scores->length(), c.scores.size());
    for (uint32_t i = 0; i < c.scores.size(); ++i) EXPECT_EQ(scores->at(i), c.scores[i]);
  }
  // Mode 4 still hands out the first slot's score, and with a count of 0 the result has no entry
  // to take it, hence the index error.
  manager_->mode = 4;
  manager_->playerCount = 0;
  EXPECT_EQ(
      RaisedKind([&] { script().Call<Array<int32_t>>(fn::CentralManager_GetScores, manager_); }),
      ExceptionKind::kIndexOutOfRange);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The hand-over and switch-off of a player's triggers against the real two-state trigger and its
// look table.
class CentralManagerPlayersTriggersTest : public CentralManagerPlayersTest {
 protected:
  void SetUp() override {
    CentralManagerPlayersTest::SetUp();
    // A failed ASSERT in the base set-up only leaves that function, so this check keeps the rest
    // from running on a half-built fixture.
    if (HasFatalFailure()) return;
    // Takes these two functions back from the fixture's logging versions, so that a switch really
    // changes the trigger's state and its material.
    for (const char* symbol : {"TwoStateTrigger::SwitchOn", "TwoStateTrigger::SwitchOff"}) {
      ASSERT_TRUE(scripting::ResetSlotForTest(kModule, symbol)) << symbol;
    }
  }
  // A trigger whose target renderer shows its look table's entries.
  uint32_t RealTrigger(int32_t index, engine::Renderer** target) {
    // off_ and on_ must exist before this is called, as their wrappers go into the look tables.
    engine::GameObject* go = eng().scene().CreateGameObject(fmt::format("Trigger{}", index));
    *target = eng().render().AddRenderer(go, off_);
    engine::GameObject* table_object = eng().scene().CreateGameObject("Looks");
    const uint32_t table =
        eng()
            .scene()
            .AddScript(table_object, managed::FindClass("IndexedApplyTable"), &script().ctx())
            ->wrapper;
    // The first table holds the look for off and the second the look for on.
    gref<IndexedApplyTable>(table)->firstTable =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", {off_->wrapper}));
    gref<IndexedApplyTable>(table)->secondTable =
        gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", {on_->wrapper}));
    const uint32_t trigger =
        eng().scene().AddScript(go, Slot(kClassTwoStateTrigger), &script().ctx())->wrapper;
    const gref<TwoStateTrigger> t(trigger);
    // The trigger starts off and its renderer already shows the off material, so state and look
    // agree before the first switch.
    t->target = gref<Renderer>((*target)->wrapper);
    t->looks = gref<IndexedApplyTable>(table);
    t->index = index;
    t->on = false;
    return trigger;
  }
  // Both stay null through SetUp and are created by the test itself.
  engine::Material* off_ = nullptr;
  engine::Material* on_ = nullptr;
};

TEST_F(CentralManagerPlayersTriggersTest, OwnTriggersSwitchOnAndOff) {
  off_ = eng().render().CreateMaterial("off");
  on_ = eng().render().CreateMaterial("on");
  Players(4);
  engine::Renderer* mine = nullptr;
  engine::Renderer* other = nullptr;
  // Value 3 belongs to slot 2 and value 1 to slot 0, so attaching slot 2 must change the first
  // trigger and leave the second as it is.
  const uint32_t own = RealTrigger(3, &mine), foreign = RealTrigger(1, &other);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, own);
  script().Call(fn::CentralManager_RegisterTwoStateTrigger, manager_, foreign);

  script().Call(fn::CentralManager_AttachPlayerTriggers, manager_, 2);
  EXPECT_TRUE(gref<TwoStateTrigger>(own)->on);
  EXPECT_EQ(mine->materials.front(), on_);
  EXPECT_FALSE(gref<TwoStateTrigger>(foreign)->on);
  EXPECT_EQ(other->materials.front(), off_);

  // Here the trigger's value 3 is passed, not slot 2 as in the attach call above, and yet both
  // calls reach the same trigger.
  script().Call(fn::CentralManager_SwitchOffPlayerTriggers, manager_, 3);
  EXPECT_FALSE(gref<TwoStateTrigger>(own)->on);
  EXPECT_EQ(mine->materials.front(), off_);
}

}  // namespace
}  // namespace game_test
