// SettingsScreen in frames: shown (confirm held from the opening press, both rows refreshed, the
// selection reset), the steps and moves of new presses by any player (once per press, the first
// button of the order winning), the clamped level shown, the markers at the row, the close with
// and without its page, and the settings saved to the storage unit when it closes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/input_blocker.h"
#include "input/input_source.h"
#include "input/input_source_registry.h"
#include "menus/settings_screen.h"
#include "menus/widget_fixture.h"
#include "player/engine/text.h"
#include "save/save_data.h"
#include "save/save_storage.h"
#include "sound/sound_manager.h"
#include "storage_fixture.h"

namespace game_test {
namespace {

// The screen's scene objects: two value texts, two markers, its page.
template <typename Base>
class SettingsScene : public Base {
 protected:
  void MakeScreen(bool with_panel = true) {
    screen_object_ = this->MakeObject("settings", false);
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* go = this->MakeObject("value" + std::to_string(i));
      texts_.push_back(this->eng().text().Add(go));
    }
    for (int i = 0; i < 2; ++i) {
      markers_.push_back(this->MakeObject("marker" + std::to_string(i)));
      markers_.back()->transform->local_position = {5, 1, 2};
    }
    screen_ = gref<SettingsScreen>(this->AddBehaviour(screen_object_, "SettingsScreen"));
    screen_->markerA = gref<Object>(markers_[0]->wrapper);
    screen_->markerB = gref<Object>(markers_[1]->wrapper);
    screen_->valueTexts = gref<ArrayOf<uint32_t>>(this->script().NewReferenceArray(
        "UnityEngine.TextMesh", {texts_[0]->wrapper, texts_[1]->wrapper}));
    if (with_panel) {
      panel_object_ = this->MakeObject("page", false);
      screen_->owningPanel = gref<MenuPanel>(this->AddBehaviour(panel_object_, "MenuPanel"));
      const ClassHandle component = managed::FindClass("UnityEngine.Component");
      for (auto* a : {&screen_->owningPanel->entries, &screen_->owningPanel->looks,
                      &screen_->owningPanel->lookTargets}) {
        *a = managed::NewArray<uint32_t>(component, 0);
      }
    }
  }
  void SetLevel(int32_t channel, float level) {
    this->script().Call(fn::SoundManager_SetLevel, Sound(), channel, level);
  }
  float Level(int32_t channel) {
    return this->script().template Call<float>(fn::SoundManager_GetLevel, Sound(), channel);
  }
  gref<SoundManager> Sound() {
    return this->script().template Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  }
  // The screen's object shown (Open on enable), then frames with the words of slots 0 and 1.
  void Show() { this->eng().scene().SetActive(screen_object_, true, &this->script().ctx()); }
  void Frame(int32_t first, int32_t second = 0) {
    Buttons(0, first);
    Buttons(1, second);
    this->Step();
  }
  void Buttons(uint32_t source, int32_t word) {
    const auto registry = this->script().template Call<gref<InputSourceRegistry>>(
        fn::InputSourceRegistry_get_Instance);
    registry->sources.get()->at(source)->buttonState.buttons = word;
  }

  engine::GameObject* screen_object_ = nullptr;
  engine::GameObject* panel_object_ = nullptr;
  std::vector<engine::TextMesh*> texts_;
  std::vector<engine::GameObject*> markers_;
  gref<SettingsScreen> screen_;
};

class SettingsScreenTest : public SettingsScene<WidgetFixture> {
 protected:
  void SetUp() override {
    SettingsScene<WidgetFixture>::SetUp();
    if (HasFatalFailure()) return;
    MakeScreen();
    SetLevel(0, 0.5f);
    SetLevel(1, 0.5f);
    Manager()->playerCount = 2;
  }
};

struct SettingsFrames {
  const char* name;
  float music;
  std::vector<std::pair<int32_t, int32_t>> frames;  // after the frame that shows the screen
  int32_t row;
  float music_after;
  float effects_after;
  std::vector<std::string> texts;
  bool closed;
};

TEST_F(SettingsScreenTest, FramesOfPresses) {
  const SettingsFrames cases[] = {
      {"a held step up acts once", 0.5f, {{0x1000, 0}, {0x1000, 0}, {0x1000, 0}}, 0, 0.6f, 0.5f,
       {"6", "5"}, false},
      {"a step down", 0.5f, {{0x2000, 0}}, 0, 0.4f, 0.5f, {"4", "5"}, false},
      {"a step up and a row move new together: the step", 0.5f, {{0x1000 | 0x4000, 0}}, 0, 0.6f,
       0.5f, {"6", "5"}, false},
      {"up from row 0 wraps to row 1", 0.5f, {{0x4000, 0}}, 1, 0.5f, 0.5f, {"5", "5"}, false},
      {"down from row 1 wraps to row 0", 0.5f, {{0x4000, 0}, {0, 0}, {0x8000, 0}}, 0, 0.5f, 0.5f,
       {"5", "5"}, false},
      {"the effects row steps the effects", 0.5f, {{0x8000, 0}, {0, 0}, {0x1000, 0}}, 1, 0.5f,
       0.6f, {"5", "6"}, false},
      {"the second player's step", 0.5f, {{0, 0x2000}}, 0, 0.4f, 0.5f, {"4", "5"}, false},
      {"held by one player, pressed by the other: no press", 0.5f,
       {{0x1000, 0}, {0x1000, 0x1000}, {0, 0x1000}}, 0, 0.6f, 0.5f, {"6", "5"}, false},
      {"past the top: the clamped level shows", 1.0f, {{0x1000, 0}}, 0, 1.0f, 0.5f, {"10", "5"},
       false},
      {"confirm held from the opening press", 0.5f, {{0x02, 0}, {0x02, 0}}, 0, 0.5f, 0.5f,
       {"5", "5"}, false},
      {"confirm released and pressed again closes", 0.5f, {{0x02, 0}, {0, 0}, {0x02, 0}}, 0, 0.5f,
       0.5f, {"5", "5"}, true},
      {"back closes", 0.5f, {{0x08, 0}}, 0, 0.5f, 0.5f, {"5", "5"}, true},
  };
  for (const SettingsFrames& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevel(0, c.music);
    SetLevel(1, 0.5f);
    SetButtons(0, 0x02);
    Show();  // opened by a confirm press, still held in the first frame
    Frame(0x02);
    for (const auto& [first, second] : c.frames) Frame(first, second);
    EXPECT_EQ(screen_->row.get(), c.row);
    EXPECT_FLOAT_EQ(Level(0), c.music_after);
    EXPECT_FLOAT_EQ(Level(1), c.effects_after);
    EXPECT_EQ(texts_[0]->text, c.texts[0]);
    EXPECT_EQ(texts_[1]->text, c.texts[1]);
    EXPECT_EQ(screen_object_->active_self, !c.closed);
    EXPECT_EQ(panel_object_->active_self, c.closed);
    // The markers stand at the row; y and z are kept.
    EXPECT_EQ(markers_[0]->transform->local_position.x, 2.0f * c.row);
    bool moved = false;
    for (const auto& [first, second] : c.frames) {
      const int32_t bits = first | second;
      moved |= (bits & 0xC000) != 0 && (bits & 0x3000) == 0;  // a step goes first
    }
    EXPECT_EQ(markers_[1]->transform->local_position.x,
              moved ? 2.5f * c.row : SlotFloatValue(kSetStartB));
    EXPECT_EQ(markers_[1]->transform->local_position.z, 2.0f);
    eng().scene().SetActive(screen_object_, false);
    eng().scene().SetActive(panel_object_, false);
    Frame(0);
  }
}

// Every refresh of the rows passes both levels through their set operations: sound 30 once, and
// the screen's first show refreshes twice (its opening and its first start).
TEST_F(SettingsScreenTest, EveryRefreshPlaysTheEffectsSoundOnce) {
  Show();
  Frame(0);
  EXPECT_EQ(sounds_, (std::vector<int32_t>{30, 30}));
  sounds_.clear();
  script().Call(fn::SettingsScreen_ShowAllValues, screen_);
  EXPECT_EQ(sounds_, std::vector<int32_t>{30});
  eng().scene().SetActive(screen_object_, false);
  Show();
  Frame(0);
  EXPECT_EQ(sounds_.size(), 2u) << "shown again: opened once more, not started";
}

// Without its page the close only deactivates the screen; with it the fade runs first.
TEST_F(SettingsScreenTest, CloseWithAndWithoutItsPage) {
  RedirectShowEffectAt();
  script().Call(fn::SettingsScreen_GoBack, screen_);
  EXPECT_EQ(CallsOf("ShowEffectAt"), std::vector<std::string>{"ShowEffectAt(1,2,1)"});
  EXPECT_TRUE(panel_object_->active_self);
  calls_.clear();
  screen_->owningPanel = gref<MenuPanel>();
  Show();
  script().Call(fn::SettingsScreen_GoBack, screen_);
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty());
  EXPECT_FALSE(screen_object_->active_self);
}

// While the gate blocks, the words stand still: the step newly pressed at the last read steps
// again in every blocked frame.
TEST_F(SettingsScreenTest, ABlockedGateRepeatsTheLastNewPress) {
  Show();
  Frame(0);
  bool blocked = false;
  Redirect(fn::InputBlocker_IsBlocking, [&](uint32_t) { return blocked; });
  Frame(0x1000);
  blocked = true;
  Frame(0);
  Frame(0);
  EXPECT_FLOAT_EQ(Level(0), 0.8f);
  blocked = false;
  Frame(0x1000);
  EXPECT_FLOAT_EQ(Level(0), 0.8f) << "held across the block";
}

// --- The save when the screen closes, through the real storage ---

class SettingsSaveTest : public SettingsScene<StorageFixture> {
 protected:
  void SetUp() override {
    SettingsScene<StorageFixture>::SetUp();
    if (HasFatalFailure()) return;
    // The real sound manager, not the storage fixture's doubles of its levels.
    for (const auto& [slot, address] :
         {std::pair{stub::SoundManager_get_Instance.slot, fn::SoundManager_get_Instance.address},
          {stub::SoundManager_GetLevel.slot, fn::SoundManager_GetLevel.address},
          {stub::SoundManager_SetLevel.slot, fn::SoundManager_SetLevel.address},
          {stub::SoundManager_ApplyMusicLevelWithDefault.slot,
           fn::SoundManager_ApplyMusicLevelWithDefault.address}}) {
      script().BindSlot(kModule, slot, address);
    }
    script().Call(fn::PlatformServices_Initialize, Services());
    MakeScreen();
    Manager()->playerCount = 1;
  }
  std::vector<uint8_t> Unit() {
    std::ifstream in(root() / "storage" / "0" / SlotText(kSsUnitName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SettingsSaveTest, ClosingAfterAStepWritesTheNewLevels) {
  SetLevel(0, 0.5f);
  SetLevel(1, 0.5f);
  Show();
  Frame(0);
  Frame(0x1000);  // music up
  Frame(0);
  Frame(0x8000);  // the effects row
  Frame(0);
  Frame(0x2000);  // effects down
  Frame(0);
  EXPECT_TRUE(Unit().empty()) << "nothing is stored before the close";
  Frame(0x08);
  EXPECT_FALSE(screen_object_->active_self);
  EXPECT_LE(PumpUntilIdle(), 4);
  const std::vector<uint8_t> unit = Unit();
  ASSERT_EQ(unit.size(), 16u + 21u);
  const auto scaled = [&](float level, uint32_t slot) {
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(level) *
                                                     static_cast<double>(SlotFloatValue(slot))));
  };
  EXPECT_EQ(unit[16 + 2], scaled(0.6f, kSdChannel0Write));
  EXPECT_EQ(unit[16 + 3], scaled(0.4f, kSdChannel1Write));
  EXPECT_NE(unit[16 + 2], unit[16 + 3]);
}

}  // namespace
}  // namespace game_test
