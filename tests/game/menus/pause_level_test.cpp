// The stand-in pause level in frames: play put on by the manager, the pause button's release
// opens the pause page; resume gives play back at once; restart hides the page and opens the
// resume count-down, whose start press counts down to play again, after which the pause works
// as before; and a round panel's continue, which starts play before the count-down runs.
#include <string>

#include "hud/localized_text.h"
#include "menus/in_game_menu_controller.h"
#include "menus/menu_panel.h"
#include "menus/resume_countdown_panel.h"
#include "menus/widget_fixture.h"
#include "player/engine/text.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.25f;

// The widget fixture gives what the game's start and the level's start leave: the sound manager
// set up, the manager's message line.
class PauseLevelTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    ASSERT_TRUE(eng().scenes().LoadSceneNow("PauseLevel", &script().ctx()));
    MakeMessageLine();
    pause_ = eng().scene().FindByName("PausePage");
    countdown_ = eng().scene().FindByName("ResumeCountdown");
    round_ = eng().scene().FindByName("RoundPanel");
    ASSERT_TRUE(pause_ && countdown_ && round_);
    for (engine::Component* c : eng().scene().FindByName("CountdownText")->components) {
      if (auto* t = dynamic_cast<engine::TextMesh*>(c)) text_ = t;
    }
    Step(kFrame);  // everything starts: the pages and the count-down hidden
    script().Call(fn::CentralManager_StartPlay, Manager());
  }
  void Press(int32_t word) {
    SetButtons(0, word);
    Step(kFrame);
    SetButtons(0, 0);
    Step(kFrame);
  }
  // The pause button pressed and released in play, then a frame with no button (the page takes
  // the buttons held when it opened as held).
  void Pause() {
    Press(0x40);
    Step(kFrame);
    ASSERT_TRUE(pause_->active_self);
    ASSERT_EQ(Manager()->gameState.get(), 0);
    ASSERT_EQ(TimeFactor(), 0.0f);
  }
  uint32_t BehaviourOf(engine::GameObject* go, const char* cls) {
    for (engine::Component* c : go->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && b->cls == managed::FindClass(cls)) return b->wrapper;
    }
    ADD_FAILURE() << cls;
    return 0;
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }

  engine::GameObject* pause_ = nullptr;
  engine::GameObject* countdown_ = nullptr;
  engine::GameObject* round_ = nullptr;
  engine::TextMesh* text_ = nullptr;
};

TEST_F(PauseLevelTest, PauseResumeAndRestartThroughTheCountdown) {
  EXPECT_FALSE(pause_->active_self);
  EXPECT_FALSE(countdown_->active_self);
  EXPECT_EQ(Manager()->gameState.get(), 1);
  Pause();
  Press(0x02);  // resume: play at once
  EXPECT_FALSE(pause_->active_self);
  EXPECT_EQ(Manager()->gameState.get(), 1);
  EXPECT_EQ(TimeFactor(), 1.0f);

  Pause();
  Press(0x8000);  // to the restart entry
  Press(0x02);
  EXPECT_FALSE(pause_->active_self) << "the restart hid the page the pause showed";
  EXPECT_TRUE(countdown_->active_self);
  EXPECT_EQ(text_->text, Text(9));
  EXPECT_EQ(Manager()->gameState.get(), 0) << "the count-down waits out of play";
  for (int i = 0; i < 3; ++i) Step(kFrame);
  EXPECT_TRUE(countdown_->active_self) << "waiting for the start press";
  Press(0x40);
  EXPECT_EQ(text_->text, "3");
  EXPECT_FALSE(pause_->active_self) << "the start press outside play opens no pause";
  for (int i = 0; i < 20 && countdown_->active_self; ++i) Step(kFrame);
  EXPECT_FALSE(countdown_->active_self);
  EXPECT_EQ(Manager()->gameState.get(), 1) << "play again";
  EXPECT_EQ(TimeFactor(), 1.0f);
  Pause();  // and the pause works as before
}

// The round panel's continue starts play (the manager's proceed) and opens the count-down: play
// runs while it waits, so its start press is also a pause press, whose release opens the pause
// page; the count-down ends as usual and starts play once more, with the page still shown (the
// page acts only out of play, so the next pause press opens it again).
TEST_F(PauseLevelTest, AContinueStartsPlayBeforeTheCountdown) {
  Manager()->gameState = 0;
  script().Call(fn::MenuPanel_Show, gref<MenuPanel>(BehaviourOf(round_, "MenuPanel")));
  Press(0);
  Press(0x02);
  EXPECT_FALSE(round_->active_self);
  EXPECT_TRUE(countdown_->active_self);
  EXPECT_EQ(Manager()->gameState.get(), 1) << "play is on while the count-down waits";
  Press(0x40);
  EXPECT_TRUE(pause_->active_self) << "the start press paused on its release";
  EXPECT_EQ(Manager()->gameState.get(), 0);
  for (int i = 0; i < 20 && countdown_->active_self; ++i) Step(kFrame);
  EXPECT_FALSE(countdown_->active_self);
  EXPECT_EQ(Manager()->gameState.get(), 1);
  EXPECT_TRUE(pause_->active_self);
}

}  // namespace
}  // namespace game_test
