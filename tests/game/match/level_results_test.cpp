// The end of a match on the stand-in match level (data/scenes/Level6): the HUD's count-in puts the
// round in play, play ends the game, and the manager's end of the game shows the results its
// results display registered for (data/prefabs/Hud/Results): the panel with its camera over the
// level, a marker and a place label per player under the anchors of four places, the heading and
// the results menu, whose one entry's confirm returns to the menu scene. Driven only as the game
// is: the manager's entries as the menus set a match up, then frames and the pad.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "character/player_character.h"
#include "effects/camera_rig.h"
#include "effects/game_screen_effect7.h"
#include "hud/match_results_display.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/engine/input.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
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
    eng().scenes().RegisterScene("MainMenu",
                                 [this](engine::Engine&) { loads_.push_back("MainMenu"); });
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
// switches it on (and points the rig's setting at the spotlight).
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
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test
