// InGameMenuController: its start (the pause panel made from its prefab when none is given),
// the pause button acting on its release in play, the state handlers, its answers as a round
// object, and the delayed calls it schedules.
#include <string>
#include <vector>

#include "input/input_blocker.h"
#include "player/engine/text.h"
#include "hud/localized_text.h"
#include "menus/in_game_menu_controller.h"
#include "menus/menu_fixture.h"
#include "utility/delayed_call.h"

namespace game_test {
namespace {

class InGameMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    controller_ = Make<InGameMenuController>("InGameMenuController", false, "menu");
    main_ = MakePanel("main");
    // The companion: a resume count-down panel with its text child.
    companion_ = MakeObject("companion");
    engine::GameObject* text = MakeObject("CountdownText");
    eng().scene().SetParent(text->transform, companion_->transform);
    text_ = eng().text().Add(text);
    controller_->mainPanel = main_;
    controller_->companion = gref<Object>(AddBehaviour(companion_, "ResumeCountdownPanel"));
  }
  gref<MenuPanel> MakePanel(const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    const gref<MenuPanel> panel(AddBehaviour(go, "MenuPanel"));
    // Empty tables, as a scene's panel without entries has them.
    const ClassHandle component = managed::FindClass("UnityEngine.Component");
    panel->entries = managed::NewArray<uint32_t>(component, 0);
    panel->looks = managed::NewArray<uint32_t>(component, 0);
    panel->lookTargets = managed::NewArray<uint32_t>(component, 0);
    return panel;
  }
  bool Active(uint32_t component) {
    return eng().scene().FindGameObject(component)->active_self;
  }
  void Frame(int32_t word) {
    SetButtons(0, word);
    script().Call(fn::InGameMenuController_HandleInput, controller_);
  }
  gref<InGameMenuController> controller_;
  gref<MenuPanel> main_;
  engine::GameObject* companion_ = nullptr;
  engine::TextMesh* text_ = nullptr;
};

TEST_F(InGameMenuTest, StartMakesThePausePanelWhenTheLevelGivesNone) {
  script().Call(fn::InGameMenuController_Start, controller_);
  const uint32_t pause = controller_->pausePanel.raw;
  ASSERT_NE(pause, 0u);
  engine::GameObject* copy = eng().scene().FindGameObject(pause);
  EXPECT_EQ(copy->transform->parent, holder_->transform);
  const engine::Vec3 at = copy->transform->local_position;
  EXPECT_EQ(at.x, SlotFloatValue(kImPausePanelPosition));
  EXPECT_EQ(at.y, SlotFloatValue(kImPausePanelPosition + 1));
  EXPECT_EQ(at.z, SlotFloatValue(kImPausePanelPosition + 2));
  EXPECT_FALSE(copy->active_self);
  EXPECT_FALSE(Active(main_.address));
  EXPECT_FALSE(companion_->active_self);
  EXPECT_TRUE(managed::ListContains(ManagerStatics()->roundObjects.get(), controller_.address));
  // A level's own pause panel is kept, and a secondary panel is hidden too.
  const gref<MenuPanel> own = MakePanel("own"), secondary = MakePanel("secondary");
  controller_->pausePanel = own;
  controller_->secondaryPanel = secondary;
  script().Call(fn::InGameMenuController_Start, controller_);
  EXPECT_EQ(controller_->pausePanel.raw, own.address);
  EXPECT_FALSE(Active(own.address));
  EXPECT_FALSE(Active(secondary.address));
}

TEST_F(InGameMenuTest, PauseOpensOnTheReleaseInPlay) {
  controller_->pausePanel = MakePanel("pause");
  script().Call(fn::InGameMenuController_Start, controller_);
  const uint32_t pause = controller_->pausePanel.raw;
  Manager()->gameState = 1;
  SetTimeFactor(1.0f);
  Frame(0x40);
  Frame(0x40);
  EXPECT_FALSE(Active(pause)) << "held: nothing yet";
  EXPECT_TRUE(static_cast<bool>(controller_->pauseHeld));
  Frame(0);
  EXPECT_TRUE(Active(pause));
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_EQ(TimeFactor(), SlotFloatValue(kImPauseTimeFactor));
  EXPECT_EQ(CallsOf("ShowEffectAt").size(), 1u);
  EXPECT_FALSE(static_cast<bool>(controller_->pauseHeld));
  // In menu state a press is not recorded.
  script().Call(fn::MenuPanel_Hide, controller_->pausePanel);
  Frame(0x40);
  Frame(0);
  EXPECT_FALSE(static_cast<bool>(controller_->pauseHeld));
  EXPECT_FALSE(Active(pause));
  // The state leaves play while the button is held: the first frame back in play with the
  // button up opens the panel.
  Manager()->gameState = 1;
  Frame(0x40);
  Manager()->gameState = 3;
  Frame(0);
  EXPECT_FALSE(Active(pause));
  Manager()->gameState = 1;
  Frame(0);
  EXPECT_TRUE(Active(pause));
}

TEST_F(InGameMenuTest, WhileTheGateBlocksThePauseButtonDoesNothing) {
  controller_->pausePanel = MakePanel("pause");
  script().Call(fn::InGameMenuController_Start, controller_);
  Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return true; });
  Manager()->gameState = 1;
  Frame(0x40);
  Frame(0);
  EXPECT_FALSE(static_cast<bool>(controller_->pauseHeld));
  EXPECT_FALSE(Active(controller_->pausePanel.raw));
}

// The handlers by the state they leave; the manager's round events reach them by role.
TEST_F(InGameMenuTest, HandlersAndRoundEvents) {
  struct Case {
    const char* event;
    int32_t state;
  };
  const ClassHandle round_object = managed::FindClass("IRoundObject");
  for (const Case& c : {Case{"PlayStart", 1}, Case{"GameOver", 0},
                        Case{"RoundReset", 0}, Case{"NextRound", 0}, Case{"Restart", 0}}) {
    Manager()->gameState = 1 - c.state;
    script().Call(managed::InterfaceTarget(controller_.address, round_object, c.event),
                  controller_);
    EXPECT_EQ(Manager()->gameState.get(), c.state) << c.event;
  }
  Manager()->gameState = 1;
  script().Call(fn::InGameMenuController_LeavePlayWithTimeFactor, controller_);
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_EQ(TimeFactor(), SlotFloatValue(kImLeaveTimeFactor));
}

TEST_F(InGameMenuTest, DelayedCallsByFlagAndPanel) {
  std::vector<std::string> scheduled;
  Redirect(fn::DelayedCall_StartAtRate,
           [&](uint32_t object, uint32_t, float delay, bool on_frame_time, float rate) {
             scheduled.push_back(std::to_string(delay) + "/" + std::to_string(rate) +
                                 (on_frame_time ? "" : "!"));
             EXPECT_EQ(object, holder_->wrapper);
           });
  const auto delay = [&](uint32_t slot) {
    return std::to_string(SlotFloatValue(slot)) + "/" + std::to_string(SlotFloatValue(slot + 1));
  };
  // Flag 128 without a secondary panel: the manager's call, the state unchanged.
  Manager()->gameState = 1;
  Manager()->flags = 128;
  script().Call(fn::InGameMenuController_ScheduleByFlag, controller_);
  EXPECT_EQ(scheduled, std::vector<std::string>{delay(kImDelays)});
  EXPECT_EQ(Manager()->gameState.get(), 1);
  // No flag, a secondary panel: this controller's call, and menu state.
  scheduled.clear();
  Manager()->flags = 0;
  controller_->secondaryPanel = MakePanel("secondary");
  script().Call(fn::InGameMenuController_ScheduleByFlag, controller_);
  EXPECT_EQ(scheduled, std::vector<std::string>{delay(kImDelays + 2)});
  EXPECT_EQ(Manager()->gameState.get(), 0);
  // The manager's round completion reaches the same schedule: the panel between rounds.
  scheduled.clear();
  Manager()->gameState = 1;
  script().Call(managed::InterfaceTarget(controller_.address, managed::FindClass("IRoundObject"),
                                         "RoundComplete"),
                controller_);
  EXPECT_EQ(scheduled, std::vector<std::string>{delay(kImDelays + 2)});
  EXPECT_EQ(Manager()->gameState.get(), 0);
  scheduled.clear();
  Manager()->gameState = 1;
  script().Call(fn::InGameMenuController_ScheduleMainPanelCall, controller_);
  EXPECT_EQ(scheduled, std::vector<std::string>{delay(kImDelays + 4)});
  EXPECT_EQ(Manager()->gameState.get(), 0);
}

// A small level put in play by the manager's start of play: the controller, registered at its
// start, answers the walk's start of play with state 1 before the manager sets it, and the pause
// button in frames opens the prefab's pause panel on its release.
TEST_F(InGameMenuTest, PauseFlowOnALevelPutInPlay) {
  eng().scene().SetActive(holder_, true);
  Step(0.05f);  // the controller starts: pause panel made and hidden, registered
  const uint32_t pause = controller_->pausePanel.raw;
  ASSERT_NE(pause, 0u);
  EXPECT_FALSE(Active(pause));
  script().Call(fn::CentralManager_StartPlay, Manager());
  EXPECT_EQ(Manager()->gameState.get(), 1);
  for (int32_t word : {0x40, 0x40}) {
    SetButtons(0, word);
    Step(0.05f);
  }
  EXPECT_FALSE(Active(pause));
  SetButtons(0, 0);
  Step(0.05f);
  EXPECT_TRUE(Active(pause));
  EXPECT_EQ(Manager()->gameState.get(), 0);
}

// The companion operation (the resume count-down panel's show) runs from RunCompanion and
// HideMenu; HideMenu first clears the buttons and hides the main panel.
TEST_F(InGameMenuTest, TheCompanionRunsFromRunCompanionAndHideMenu) {
  const std::string prompt =
      script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, 9));
  eng().scene().SetActive(companion_, false);
  Manager()->gameState = 1;
  script().Call(fn::InGameMenuController_RunCompanion, controller_);
  EXPECT_TRUE(companion_->active_self);
  EXPECT_EQ(text_->text, prompt);
  EXPECT_EQ(Manager()->gameState.get(), 0);
  eng().scene().SetActive(companion_, false);
  text_->text.clear();
  SetButtons(0, 0x40);
  script().Call(fn::InGameMenuController_HideMenu, controller_);
  EXPECT_TRUE(companion_->active_self);
  EXPECT_EQ(text_->text, prompt);
  EXPECT_EQ(Registry()->sources.get()->at(0)->buttonState.buttons.get(), 0) << "cleared";
  EXPECT_FALSE(Active(main_.address));
}

}  // namespace
}  // namespace game_test
