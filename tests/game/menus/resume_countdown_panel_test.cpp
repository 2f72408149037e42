// ResumeCountdownPanel in frames: the show with its prompt, the start press as a level (held
// already when shown), the count's texts at each threshold (a timer equal to one falls to the
// next), the end that gives play back, the gate for the wait only, a missing label freezing the
// count, the release wait, and the child found by name (the last of two).
#include <string>
#include <vector>

#include "hud/localized_text.h"
#include "input/input_blocker.h"
#include "manager/central_manager.h"
#include "menus/resume_countdown_panel.h"
#include "menus/widget_fixture.h"
#include "player/engine/text.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.25f;

class ResumeCountdownTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    object_ = MakeObject("countdown", false);
    object_->transform->local_position = {1, 2, 3};
    text_object_ = AddText(object_, "CountdownText");
    text_ = eng().text().Add(text_object_);
    panel_ = gref<ResumeCountdownPanel>(AddBehaviour(object_, "ResumeCountdownPanel"));
    script().BindStub(stub::SoundManager_PlayEffectAt, [this](uint32_t, int32_t id, Vector3 at) {
      sounds_.push_back(id);
      sound_at_ = at;
    });
  }
  engine::GameObject* AddText(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = MakeObject(name, false);
    eng().scene().SetParent(go->transform, parent->transform);
    return go;
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  void Show() { script().Call(fn::ResumeCountdownPanel_Show, panel_); }
  void Frame(int32_t word) {
    SetButtons(0, word);
    Step(kFrame);
  }

  engine::GameObject* object_ = nullptr;
  engine::GameObject* text_object_ = nullptr;
  engine::TextMesh* text_ = nullptr;
  gref<ResumeCountdownPanel> panel_;
  std::vector<int32_t> sounds_;
  Vector3 sound_at_{};
};

TEST_F(ResumeCountdownTest, ShowPromptsAndAHeldStartCountsDownToPlay) {
  SetTimeFactor(0);
  Manager()->gameState = 0;
  SetButtons(0, 0x40);  // held already when the panel shows
  Show();
  EXPECT_TRUE(object_->active_self);
  EXPECT_TRUE(text_object_->active_self);
  EXPECT_EQ(text_->text, Text(9));
  EXPECT_EQ(panel_->timer.get(), SlotFloatValue(kRcpTimes));
  Frame(0x40);  // the start press: the sound at the panel, no text yet
  EXPECT_TRUE(static_cast<bool>(panel_->counting));
  EXPECT_EQ(sounds_, std::vector<int32_t>{35});
  EXPECT_EQ(sound_at_.x.get(), 1.0f);
  EXPECT_EQ(text_->text, Text(9));
  EXPECT_EQ(panel_->timer.get(), SlotFloatValue(kRcpTimes)) << "the timer waits for the count";
  // Timer 4 to 3.25 show A; 3 (equal to T1) to 2.25 show B, and so on; at 0 the count ends
  // (the last text stays).
  std::vector<std::string> shown;
  while (object_->active_self && shown.size() < 40) {
    Frame(0);
    shown.push_back(text_->text);
  }
  std::vector<std::string> expected;
  for (const std::string& t : {std::string("3"), std::string("2"), std::string("1"), Text(183)}) {
    expected.insert(expected.end(), 4, t);
  }
  expected.push_back(Text(183));
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(text_object_->active_self);
  EXPECT_FALSE(static_cast<bool>(panel_->counting));
  EXPECT_EQ(panel_->timer.get(), -kFrame) << "the end frame takes its time too";
  EXPECT_EQ(TimeFactor(), SlotFloatValue(kRcpEndTimeFactor));
  EXPECT_EQ(Manager()->gameState.get(), 1) << "play handed back";
}

// A timer equal to a threshold falls to the next test.
TEST_F(ResumeCountdownTest, ATimerEqualToAThresholdShowsTheNextText) {
  Show();
  panel_->counting = true;
  const struct {
    uint32_t threshold;
    std::string text;
  } rows[] = {{1, "2"}, {2, "1"}, {3, Text(183)}};
  for (const auto& r : rows) {
    panel_->timer = SlotFloatValue(kRcpTimes + r.threshold);
    Frame(0);
    EXPECT_EQ(text_->text, r.text) << r.threshold;
  }
  panel_->timer = SlotFloatValue(kRcpTimes + 4);  // equal to T4: the end
  Frame(0);
  EXPECT_FALSE(object_->active_self);
}

// The gate keeps a waiting panel from the press, not a running count; a missing label freezes the
// count until one exists again.
TEST_F(ResumeCountdownTest, TheGateHoldsTheWaitAndAMissingLabelTheCount) {
  Show();
  bool blocked = true;
  Redirect(fn::InputBlocker_IsBlocking, [&](uint32_t) { return blocked; });
  Frame(0x40);
  EXPECT_FALSE(static_cast<bool>(panel_->counting));
  blocked = false;
  Frame(0x40);
  ASSERT_TRUE(static_cast<bool>(panel_->counting));
  blocked = true;
  Frame(0);
  EXPECT_EQ(text_->text, "3") << "the count runs while the gate blocks";
  const uint32_t label = panel_->label.raw;
  panel_->label = gref<Object>();
  const float timer = panel_->timer;
  for (int i = 0; i < 3; ++i) Frame(0);
  EXPECT_EQ(panel_->timer.get(), timer);
  EXPECT_EQ(text_->text, "3");
  panel_->label = gref<Object>(label);
  Frame(0);
  EXPECT_EQ(panel_->timer.get(), timer - kFrame);
}

// The release wait clears the buttons once start is up; a press in the same frame is all that
// frame does.
TEST_F(ResumeCountdownTest, TheReleaseWaitClearsTheButtonsOnceStartIsUp) {
  Show();
  panel_->releaseWait = true;
  Manager()->playerCount = 1;
  const auto clears = [&](int32_t word) {
    return CountCalls("InputSourceRegistry::ClearButtons", [&] { Frame(word); });
  };
  EXPECT_EQ(clears(0x40), 0u);
  EXPECT_TRUE(static_cast<bool>(panel_->releaseWait));
  panel_->counting = false;
  EXPECT_EQ(clears(0x02), 1u);
  EXPECT_FALSE(static_cast<bool>(panel_->releaseWait));
  EXPECT_TRUE(static_cast<bool>(panel_->counting) == false);
  EXPECT_EQ(clears(0), 0u);
}

// The child is found by name among the descendants, the last of two winning; a child the scene
// set keeps its label as the scene set it; with no child of the name, Show raises the
// null-reference exception.
TEST_F(ResumeCountdownTest, TheChildIsTheLastOfItsName) {
  engine::GameObject* inner = AddText(text_object_, "CountdownText");
  eng().text().Add(inner);
  panel_->releaseWait = true;
  script().Call(fn::ResumeCountdownPanel_FindChild, panel_);
  EXPECT_FALSE(static_cast<bool>(panel_->releaseWait)) << "a search starts without a wait";
  EXPECT_EQ(panel_->child.raw.get(), inner->wrapper);
  EXPECT_NE(panel_->label.raw.get(), 0u);
  panel_->label = gref<Object>();
  script().Call(fn::ResumeCountdownPanel_FindChild, panel_);
  EXPECT_EQ(panel_->label.raw.get(), 0u) << "a live child: nothing is looked up";

  engine::GameObject* bare = MakeObject("bare", false);
  const gref<ResumeCountdownPanel> lone(AddBehaviour(bare, "ResumeCountdownPanel"));
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::ResumeCountdownPanel_Show, lone); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_TRUE(bare->active_self) << "shown before the failure";
}

}  // namespace
}  // namespace game_test
