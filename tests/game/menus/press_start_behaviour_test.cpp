// PressStartBehaviour driven through slot 0's button word: the press edge, the wrap of the
// selection and its text, locked stages, back before confirm, and the notice gate (only back and
// 0x40 act, both by closing the notice; a second notice is only logged; the next scene's load
// closes it). The text style and the engine's scene load are doubled to record what the chooser
// hands them, but for the tests that let the engine load a stage.
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "hud/font_set.h"
#include "level_behaviour_fixture.h"
#include "hud/localized_text.h"
#include "hud/notice_overlay.h"
#include "player/engine/text.h"
#include "menus/press_start_behaviour.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

constexpr int32_t kBack = 0x08, kClose = 0x40, kPrevious = 0x4000, kNext = 0x8000, kConfirm = 0x02;

class PressStartBehaviourTest : public LevelBehaviourFixture {
 protected:
  static constexpr uint32_t kFont = 0x00F0F000;
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // The font set's font, which the chooser's text gets.
    script().Call<gref<FontSet>>(fn::FontSet_get_Instance)->font = gref<Object>(kFont);
    if (record_loads_) {
      script().BindStub(stub::Application_LoadLevel, [this](StringRef scene) {
        loads_.push_back(script().ReadString(scene.address));
      });
    }
    chooser_ = Make<PressStartBehaviour>("PressStartBehaviour");
    text_ = eng().text().Add(holder_);
    Manager()->controllerOfSlot.get()->set(0, 2);  // slot 0 plays on pad 2
    SetUnlocked(15);
    script().Call(fn::PressStartBehaviour_Start, chooser_);
  }
  void SetUnlocked(int32_t n) { Manager()->settings.counterA = n; }
  // One update with the word on slot 0's pad.
  void Update(int32_t word) {
    SetButtons(2, word);
    script().Call(fn::PressStartBehaviour_Update, chooser_);
  }
  // A press: released first, then held for one update, then released.
  void Press(int32_t word) {
    Update(0);
    Update(word);
    Update(0);
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<StringRef>(fn::LocalizedText_GetText, id).address);
  }
  std::string Stage(int32_t number) { return Text(114) + std::to_string(number); }
  bool Suspended() { return script().Call<bool>(fn::PressStartBehaviour_IsInputSuspended); }
  void ShowNotice(const char* text) {
    script().Call(fn::PressStartBehaviour_ShowNotice, script().NewString(text));
  }

  gref<PressStartBehaviour> chooser_;
  engine::TextMesh* text_ = nullptr;
  std::vector<std::string> loads_;
  bool record_loads_ = true;  // the engine's scene load doubled to record the names
};

TEST_F(PressStartBehaviourTest, StartFindsItsTextAndShowsTheFirstStage) {
  ASSERT_EQ(chooser_->SceneNames.get()->length(), static_cast<uint32_t>(kStageCount));
  EXPECT_EQ(chooser_->TextDisplay.get().address, text_->wrapper);
  EXPECT_EQ(text_->font, kFont);
  EXPECT_EQ(text_->character_size, SlotFloatValue(kPsbTextSize));
  EXPECT_EQ(text_->text, Stage(1));
  EXPECT_EQ(chooser_->PreviousButtons.get(), 1);
}

TEST_F(PressStartBehaviourTest, AButtonHeldAtStartActsOnlyAfterAnUpdateWithNoButton) {
  Update(kNext);  // the first update only stores the word
  Update(kNext);  // still held
  EXPECT_EQ(chooser_->SelectedIndex.get(), 0);
  Update(0);
  Update(kNext);
  EXPECT_EQ(chooser_->SelectedIndex.get(), 1);
  Update(kNext);  // held: no repeat
  EXPECT_EQ(chooser_->SelectedIndex.get(), 1);
  EXPECT_EQ(text_->text, Stage(2));
}

TEST_F(PressStartBehaviourTest, TheSelectionWrapsBothWays) {
  Press(kPrevious);
  EXPECT_EQ(chooser_->SelectedIndex.get(), 14);
  EXPECT_EQ(text_->text, Stage(15));
  Press(kNext);
  EXPECT_EQ(chooser_->SelectedIndex.get(), 0);
  EXPECT_EQ(text_->text, Stage(1));
}

TEST_F(PressStartBehaviourTest, ConfirmStartsOnlyAnUnlockedStage) {
  SetUnlocked(2);
  Press(kNext);
  Press(kConfirm);
  EXPECT_EQ(loads_, std::vector<std::string>{"Level2"});
  Press(kNext);  // stage 3 is locked
  EXPECT_EQ(text_->text, Text(173));
  Press(kConfirm);
  EXPECT_EQ(loads_.size(), 1u);
  SetUnlocked(-1);  // compared unsigned: every stage is open
  Press(kConfirm);
  EXPECT_EQ(loads_.back(), "Level3");
  // Starting a stage does not close the chooser.
  EXPECT_EQ(eng().scene().FindGameObject(holder_->wrapper), holder_);
}

// Confirm hands the stage's scene name to the engine's scene load by name, which loads that
// scene at the end of the frame.
class PressStartStageLoadTest : public PressStartBehaviourTest {
 protected:
  void SetUp() override {
    record_loads_ = false;
    PressStartBehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    testing_support::RecordSceneLoads(eng().scenes(), loads_, {"Level1", "Level2"});
  }
};

TEST_F(PressStartStageLoadTest, ConfirmHasTheEngineLoadTheChosenStage) {
  Press(kNext);
  Press(kConfirm);
  EXPECT_TRUE(loads_.empty());  // asked for in this frame, loaded at its end
  Step();
  EXPECT_EQ(loads_, std::vector<std::string>{"Level2"});
  EXPECT_EQ(eng().scenes().scene_name(), "Level2");
}

// A notice belongs to the scene it is shown in: the load of the next scene closes it, so that the
// next scene's input is not suspended; a notice shown there afterwards is a fresh one.
TEST_F(PressStartStageLoadTest, TheNextSceneLoadClosesTheNotice) {
  ShowNotice("loading");
  ASSERT_TRUE(Suspended());
  ASSERT_TRUE(eng().scenes().LoadScene("Level1"));
  EXPECT_TRUE(Suspended()) << "shown until the load at the end of the frame";
  Step();
  EXPECT_FALSE(Suspended());
  ShowNotice("next");
  EXPECT_TRUE(Suspended());
  const gref<NoticeOverlayStatics> statics(managed::StaticFields(Slot(kClassNoticeOverlay)));
  EXPECT_EQ(script().ReadString(statics->text.get().address), "[next]");
  script().Call(fn::PressStartBehaviour_CloseNotice);
  EXPECT_FALSE(Suspended());
  Step();  // the closed notice leaves nothing behind in the scene
  const std::string name = script().ReadString(Slot(kNoticeOverlayObjectName));
  eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
    EXPECT_NE(go->name, name);
  });
}

TEST_F(PressStartBehaviourTest, BackWinsOverConfirmAndClosesTheChooser) {
  Manager()->gameState = 1;
  const uint32_t holder = holder_->wrapper;  // the object is freed once destroyed
  Update(0);
  SetButtons(0, 0x1000);
  Update(kBack | kConfirm);
  EXPECT_TRUE(loads_.empty());
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_EQ(Registry()->sources.get()->at(0)->buttonState.buttons.get(), 0);  // all cleared
  EXPECT_EQ(chooser_->PreviousButtons.get(), kBack | kConfirm);
  Step();
  EXPECT_EQ(eng().scene().FindGameObject(holder), nullptr);
}

TEST_F(PressStartBehaviourTest, WhileANoticeIsShownOnlyBackAndTheCloseButtonActByClosingIt) {
  ShowNotice("first");
  ASSERT_TRUE(Suspended());
  ShowNotice("second");  // logged only
  const gref<NoticeOverlayStatics> statics(managed::StaticFields(Slot(kClassNoticeOverlay)));
  EXPECT_EQ(script().ReadString(statics->text.get().address), "[first]");
  for (const int32_t word : {kPrevious, kNext, kConfirm}) {
    Press(word);
    EXPECT_TRUE(Suspended()) << word;
  }
  EXPECT_EQ(chooser_->SelectedIndex.get(), 0);
  EXPECT_TRUE(loads_.empty());
  for (const int32_t word : {kBack, kClose}) {
    ShowNotice("again");
    Update(0);
    Update(word);
    EXPECT_FALSE(Suspended()) << word;
    EXPECT_EQ(chooser_->PreviousButtons.get(), word);  // must be released before the next press
    Update(kNext);
    EXPECT_EQ(chooser_->SelectedIndex.get(), 0);
  }
  EXPECT_EQ(eng().scene().FindGameObject(holder_->wrapper), holder_);  // the chooser stays
  Press(kNext);
  EXPECT_EQ(chooser_->SelectedIndex.get(), 1);
}

TEST_F(PressStartBehaviourTest, WithoutATextTheSelectionStillMovesAndTheUpdateEndsEarly) {
  chooser_->TextDisplay = gref<Object>(0u);
  Update(0);
  EXPECT_EQ(RaisedKind([&] { Update(kNext); }), managed::ExceptionKind::kNullReference);
  EXPECT_EQ(chooser_->SelectedIndex.get(), 1);
  EXPECT_EQ(chooser_->PreviousButtons.get(), 0);  // not stored
}

}  // namespace
}  // namespace game_test
