// The end of a match on the stand-in match level (data/scenes/Level6): the HUD's count-in puts the
// round in play, play ends the game, and the manager's end of the game shows the results its
// results display registered for (data/prefabs/Hud/Results): the panel with its camera over the
// level, a marker and a place label per player under the anchors of four places, the heading and
// the results menu, whose one entry's confirm returns to the menu scene. Driven only as the game
// is: the manager's entries as the menus set a match up, then frames and the pad.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "character/player_character.h"
#include "effects/camera_rig.h"
#include "effects/game_screen_effect7.h"
#include "hud/match_results_display.h"
#include "manager/central_manager.h"
#include "manager/named_entry_list.h"
#include "match/named_entries_loader.h"
#include "match_level_fixture.h"
#include "player/engine/input.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "support/scene_load_recorder.h"
#include "three_float_filter.h"

namespace game_test {
namespace {

constexpr uint16_t kPadConfirm = 0x1000;  // the pad's A button: the menu's confirm
constexpr int kResultsBound = 200;        // frames from the game's end until the results show

class LevelResultsTest : public MatchLevelTest {
 protected:
  void SetUp() override {
    MatchLevelTest::SetUp();
    if (HasFatalFailure()) return;
    testing_support::RecordSceneLoads(eng().scenes(), loads_, {"MainMenu"});
  }
  // A match of four computer players in the mode, played until its game ends; the frames until
  // the results panel shows (the bound when it never does).
  int PlayToResults(int32_t mode) {
    return PlayToResultsOn(mode, MatchLevel::SceneIndex(mode), 0, MatchLevel::SceneName(mode));
  }
  // The same on a scene index of one of the manager's scene tables, which loads `scene`.
  int PlayToResultsOn(int32_t mode, int32_t index, int32_t table, const std::string& scene) {
    EXPECT_TRUE(match_->SetUpOn(mode, 0, kSeed, index, table, scene))
        << eng().scenes().last_error().Text();
    for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
    EXPECT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
    engine::GameObject* panel = Find("ResultsPanel");
    EXPECT_NE(panel, nullptr);
    if (!panel) return kResultsBound;
    EXPECT_FALSE(panel->active_self) << "the results show before the game's end";
    for (int i = 0; i < kPlayBound && Manager()->gameState == 1; ++i) Step(kFrame);
    EXPECT_NE(Manager()->gameState.get(), 1) << "the game did not end";
    int frames = 0;
    while (frames < kResultsBound && !panel->active_self) {
      Step(kFrame);
      ++frames;
    }
    return frames;
  }
  // The texts the renderers of the frame drew, by their camera.
  std::vector<std::string> TextsDrawnBy(uint32_t camera) {
    std::vector<std::string> texts;
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      if (d.camera == camera && !d.text.empty()) texts.push_back(d.text);
    }
    return texts;
  }
  void PressConfirm() {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = kPadConfirm;
    eng().input().SetPad(0, pad);
    Step(kFrame);
    pad.buttons = 0;
    eng().input().SetPad(0, pad);
    Step(kFrame);
  }
  std::vector<std::string> loads_;
};

TEST_F(LevelResultsTest, TheGamesEndShowsTheResultsAndTheirEntryReturnsToTheMenu) {
  const int frames = PlayToResults(0);
  if (HasFatalFailure()) return;
  ASSERT_LT(frames, kResultsBound) << "the results never showed";
  // The manager waits before it shows them.
  EXPECT_GT(frames, 1);

  // The display registered itself with the manager at its start.
  const auto display = ScriptOn<MatchResultsDisplay>("ResultsDisplay", "MatchResultsDisplay");
  ASSERT_TRUE(display);
  EXPECT_EQ(Manager()->resultsSequence.get().address, display.address);

  // Four places: each player's marker is on and under a place anchor of four, and each place's
  // label names one player, every player once.
  std::set<std::string> named;
  const gref<ArrayOf<gref<Object>>> labels = display->placeLabels;
  ASSERT_TRUE(labels);
  ASSERT_EQ(labels->length(), 4u);
  for (uint32_t place = 0; place < 4; ++place) {
    engine::GameObject* label = eng().scene().FindAs<engine::GameObject>(labels->at(place).address);
    ASSERT_NE(label, nullptr);
    engine::GameObject* anchor = label->transform->parent ? label->transform->parent->game_object
                                                          : nullptr;
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->name, "FourPlace" + std::to_string(place));
    named.insert(eng().text().TextOf(label)->text);
  }
  EXPECT_EQ(named, (std::set<std::string>{"P1", "P2", "P3", "P4"}));
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* marker = Find("Marker" + std::to_string(i));
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->transform->parent, nullptr);
    EXPECT_EQ(marker->transform->parent->game_object->name.rfind("FourPlace", 0), 0u) << i;
    bool on = false;
    for (engine::Component* c : marker->components) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c)) on = r->enabled;
    }
    EXPECT_TRUE(on) << "marker " << i;
  }

  // The next frame draws the results through the results camera, every text of the screen with
  // it: the heading, the four place labels and the return entry.
  Step(kFrame);
  engine::GameObject* camera_object = Find("ResultsCamera");
  ASSERT_NE(camera_object, nullptr);
  const engine::Component* camera = On(camera_object, "UnityEngine.Camera");
  ASSERT_NE(camera, nullptr);
  const std::vector<std::string> texts = TextsDrawnBy(camera->wrapper);
  for (const char* text : {"Results", "Back to menu", "P1", "P2", "P3", "P4", "Winner"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  }

  // Confirm on the pad runs the entry: the menu hides and the manager loads the menu scene.
  EXPECT_TRUE(loads_.empty());
  PressConfirm();
  EXPECT_EQ(loads_, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetSceneIndex, Manager()), 7);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// The main camera's screen effects: the level start gives the picture adjustment the saved
// picture settings and leaves it a plain copy, the trail is off until a player's spotlight
// switches it on (and points the rig's setting at the spotlight), and the spotlight's end
// switches it off again.
TEST_F(LevelResultsTest, TheMainCameraCarriesThePictureAdjustmentAndTheTrail) {
  ASSERT_TRUE(match_->SetUp(1, 0, kSeed));
  for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1);
  engine::GameObject* camera = Find("MainCamera");
  const auto adjust = ScriptOf<ThreeFloatFilter>(camera, "ThreeFloatFilter");
  const auto trail = ScriptOf<GameScreenEffect7>(camera, "GameScreenEffect7");
  ASSERT_TRUE(adjust);
  ASSERT_TRUE(trail);
  // The manager's settings as the level start left them (its defaults, made once).
  const SettingsRecord& settings = Manager()->settings;
  EXPECT_NE(settings.valueX.get(), 0.0f);
  EXPECT_EQ(adjust->firstValue.get(), settings.valueX.get());
  EXPECT_EQ(adjust->secondValue.get(), settings.valueY.get());
  EXPECT_EQ(adjust->thirdValue.get(), settings.valueZ.get());
  EXPECT_FALSE(adjust->applyMaterial) << "only the level's named camera switches it on";
  EXPECT_FALSE(trail->active);

  const gref<PlayerCharacter> focus = ScriptOf<PlayerCharacter>(Players()[1], "PlayerCharacter");
  ASSERT_TRUE(focus);
  const auto rig = ScriptOn<CameraRig>("Rig", "CameraRig");
  ASSERT_TRUE(rig);
  ASSERT_TRUE(rig->settings.get());
  script().Call(fn::PlayerCharacter_BeginSpotlight, focus);
  EXPECT_TRUE(trail->active);
  EXPECT_EQ(rig->settings.get()->value.get(), SlotFloatValue(kPcRigSpotlightValue));
  Step(kFrame);
  // The spotlight's end takes the trail off, puts the rig at rest and sends a life marker off.
  script().Call(fn::PlayerCharacter_EndSpotlight, focus);
  EXPECT_FALSE(trail->active);
  EXPECT_EQ(rig->settings.get()->value.get(), SlotFloatValue(kPcRigRestValue));
  EXPECT_FALSE(Named("LifeMarker(Clone)").empty());
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// Every level of the manager's scene tables is a scene with its HUD, count-in and results: a
// match there (mode 0 on the levels, mode 6 on the bonus level) ends in the results, whose entry
// returns to the menu scene; on the arenas (mode 5) the first round plays.
struct TableLevel {
  const char* scene;
  int32_t mode, index, table;
};
void PrintTo(const TableLevel& level, std::ostream* os) {
  *os << level.scene << " in mode " << level.mode;
}

class EveryTableLevelTest : public LevelResultsTest,
                            public testing::WithParamInterface<TableLevel> {};

TEST_P(EveryTableLevelTest, AMatchThereEndsInItsResultsAndReturnsToTheMenu) {
  const TableLevel level = GetParam();
  const int frames = PlayToResultsOn(level.mode, level.index, level.table, level.scene);
  if (HasFatalFailure()) return;
  EXPECT_NE(Find("HudCamera"), nullptr);
  EXPECT_NE(Find("CountIn"), nullptr);
  const auto display = ScriptOn<MatchResultsDisplay>("ResultsDisplay", "MatchResultsDisplay");
  ASSERT_TRUE(display);
  EXPECT_EQ(Manager()->resultsSequence.get().address, display.address);
  if (level.mode == 5) {
    // An arena's round ends with a player's goal while several are left: the game goes on with
    // the next round, which the round panel's continue puts in play; the results wait for the
    // game's end.
    EXPECT_EQ(frames, kResultsBound);
    EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
    return;
  }
  ASSERT_LT(frames, kResultsBound) << "the results never showed";
  EXPECT_TRUE(loads_.empty());
  PressConfirm();
  EXPECT_EQ(loads_, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    SceneTables, EveryTableLevelTest,
    testing::Values(TableLevel{"Level1", 0, 0, 0}, TableLevel{"Level2", 0, 1, 0},
                    TableLevel{"Level3", 0, 2, 0}, TableLevel{"Level4", 0, 3, 0},
                    TableLevel{"Level5", 0, 4, 0}, TableLevel{"Level6", 0, 5, 0},
                    TableLevel{"Level1B", 0, 0, 1}, TableLevel{"Level2B", 0, 1, 1},
                    TableLevel{"Level3B", 0, 2, 1}, TableLevel{"Level4B", 0, 3, 1},
                    TableLevel{"Level5B", 0, 4, 1}, TableLevel{"Level6B", 0, 5, 1},
                    TableLevel{"Level1C", 0, 0, 2}, TableLevel{"Level2C", 0, 1, 2},
                    TableLevel{"Level3C", 0, 2, 2}, TableLevel{"Level4C", 0, 3, 2},
                    TableLevel{"Level5C", 0, 4, 2}, TableLevel{"Level6C", 0, 5, 2},
                    TableLevel{"Arena1", 5, 2, 0}, TableLevel{"Arena2", 5, 3, 0},
                    TableLevel{"Arena3", 5, 4, 0}, TableLevel{"Arena4", 5, 5, 0},
                    TableLevel{"BonusLevel", 6, 6, 0}),
    [](const testing::TestParamInfo<TableLevel>& info) { return std::string(info.param.scene); });

// Mode 1 on the levels whose players wear the slot's model (a carrier's turn of the model it
// replaced raised there): the match ends in its results as well.
INSTANTIATE_TEST_SUITE_P(
    ModeOne, EveryTableLevelTest,
    testing::Values(TableLevel{"Level1", 1, 0, 0}, TableLevel{"Level2", 1, 1, 0},
                    TableLevel{"Level4", 1, 3, 0}, TableLevel{"Level1B", 1, 0, 1},
                    TableLevel{"Level2B", 1, 1, 1}, TableLevel{"Level4B", 1, 3, 1},
                    TableLevel{"Level1C", 1, 0, 2}, TableLevel{"Level2C", 1, 1, 2},
                    TableLevel{"Level4C", 1, 3, 2}),
    [](const testing::TestParamInfo<TableLevel>& info) { return std::string(info.param.scene); });

// The level's named-entry loader chooses the slots and entries only where the manager has names
// for both the scene index and the mode (0 to 5); outside, it chooses nothing and raises nothing.
TEST_F(LevelResultsTest, TheNamedEntriesAreChosenForScenesAndModesZeroToFive) {
  const struct {
    int32_t mode, scene;
    bool chosen;
  } rows[] = {{0, 5, true}, {5, 0, true}, {6, 5, false}, {7, 0, false}, {0, 6, false},
              {1, 7, false}, {6, 6, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode << " scene " << r.scene);
    // The slots of the row before are forgotten (released, and their references cleared).
    script().Call(fn::NamedEntryList_ReleaseAll, Manager()->namedEntries.get());
    for (uint32_t i = 0; i < kNamedEntrySlots; ++i) {
      Manager()->namedEntries.get()->Slots.get()->set(i, gref<Object>());
    }
    Entry(fn::CentralManager_SetMode, r.mode);
    Entry(fn::CentralManager_SetSceneIndex, r.scene);
    EXPECT_NO_THROW(script().Call(fn::NamedEntriesLoader_Load, gref<NamedEntriesLoader>()));
    const gref<NamedEntryList> entries = Manager()->namedEntries.get();
    EXPECT_EQ(entries->Slots.get()->at(1).address != 0, r.chosen);
  }
}

// The results scene of the manager's table, which nothing loads in play, is there and shows its
// heading.
TEST_F(LevelResultsTest, TheResultsSceneLoadsAndShowsItsHeading) {
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Results", &script().ctx()))
      << eng().scenes().last_error().Text();
  Step(kFrame);
  bool heading = false;
  for (const engine::DrawRecord& d : eng().render().draw_log().draws) heading |= d.text == "Results";
  EXPECT_TRUE(heading);
}

}  // namespace
}  // namespace game_test
