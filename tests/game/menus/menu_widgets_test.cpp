// The menu widgets' actions, each as the call order its own call sites make (the operations it
// calls are the real ones): the page links with their fades, the page opener, the return to the
// menu with the screen names it chooses, the scene start, the storage load, and the pause menu's
// restart, resume and continue.
#include <functional>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "manager/player_record.h"
#include "menus/in_game_menu_controller.h"
#include "menus/menu_return_widget.h"
#include "menus/menu_widget.h"
#include "menus/page_link_no_fade_widget.h"
#include "menus/page_link_widget.h"
#include "menus/page_link_widget_b.h"
#include "menus/page_link_widget_c.h"
#include "menus/page_link_widget_d.h"
#include "menus/page_open_widget.h"
#include "menus/panel_continue_widget.h"
#include "menus/panel_return_behaviour.h"
#include "menus/pause_restart_widget.h"
#include "menus/pause_resume_widget.h"
#include "menus/resume_countdown_panel.h"
#include "menus/scene_start_widget.h"
#include "menus/storage_load_widget.h"
#include "menus/widget_fixture.h"
#include "save/save_storage.h"
#include "save/unlock_entry.h"
#include "services/platform_services.h"

namespace game_test {
namespace {

// Checks the exact order of the calls a menu widget's action makes, one table row per situation. A
// row makes its widget through the fixture, may then change the manager's state, and names the
// method to run; a single parameterised test does this in that order and compares the recorded
// calls with the row's list. SetUp gives each row a new page and target object, and the fixture
// registers short names such as page, next and ctl, which the expected strings use for arguments.
// The row type is declared ahead because fixture and row refer to each other.
struct WidgetCase;

// The members are public because the row lambdas and the helper functions below are not members of
// the class and call them on the fixture they are given.
class MenuWidgetsTest : public WidgetFixture, public testing::WithParamInterface<WidgetCase> {
 public:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    page_ = MakePanel("page");
    next_ = MakeTarget("next");
    // Text and scene names are registered under short labels, so a row can expect
    // Debug::Log(base-line) without containing the text itself.
    Name(Slot(kMwLine), "base-line");
    Name(Slot(kMrwLine), "return-line");
    Name(Slot(kSswScene), "scene");
  }
  // A widget of the class on an entry of the page (at the root when not on_page).
  uint32_t OnPage(const char* cls, bool on_page = true) {
    return MakeOn<Object>(cls, on_page ? page_ : gref<MenuPanel>()).address;
  }
  // A page link to the target object.
  uint32_t Link(const char* cls) {
    const uint32_t w = OnPage(cls);
    // The target is written through PageLinkWidget whatever class was asked for, so a class passed
    // to Link must have its target field in the same place.
    gref<PageLinkWidget>(w)->target = gref<Object>(next_->wrapper);
    return w;
  }
  // Runs the start method and hands the widget back, so a row can end with this call. Whatever the
  // widget should find at its start has to exist before it.
  uint32_t Started(uint32_t widget, uint32_t start) {
    script().Call<void>(start, widget);
    return widget;
  }
  // The scene's in-game menu, with the page as its main and pause panel and a count-down
  // companion.
  void Controller() {
    const gref<InGameMenuController> c =
        Make<InGameMenuController>("InGameMenuController", false, "menu");
    // The controller and its game object get separate names, because a restart in a challenge
    // switches off ctl.go while other restarts call HideMenu on ctl.
    Name(holder_->wrapper, "ctl.go");
    Name(c.address, "ctl");
    // Both panel fields hold the page, so hiding either one is recorded as MenuPanel::Hide(page).
    c->mainPanel = page_;
    c->pausePanel = page_;
    c->companion = gref<Object>(Countdown());
  }
  // Returns the panel's address, used both as the controller's companion and as the continue
  // widget's resume panel.
  uint32_t Countdown() {
    engine::GameObject* go = MakeObject("countdown", false);
    engine::GameObject* text = MakeObject("CountdownText");
    eng().scene().SetParent(text->transform, go->transform);
    eng().text().Add(text);
    const uint32_t p = AddBehaviour(go, "ResumeCountdownPanel");
    Name(p, "countdown");
    return p;
  }
  // The platform services' storage behaviour, as the services' set-up makes it.
  void Storage() {
    const gref<PlatformServices> services =
        script().Call<gref<PlatformServices>>(fn::PlatformServices_get_Instance);
    services->storage = gref<SaveStorage>(AddBehaviour(MakeObject("storage", false), "SaveStorage"));
    Name(services->storage.get().address, "storage");
  }
  // Adds to the flags already set instead of replacing them. 0x80 is the 128 that the expected
  // HasFlag calls ask for.
  void SetFlag(int32_t flag) { Manager()->flags = Manager()->flags | flag; }
  // A challenge game's first player record, which its level progress resets.
  void FirstRecord() {
    Manager()->playerRecords.get()->set(
        0, managed::New<PlayerRecord>(managed::FindClass("PlayerRecord")));
  }
  void SetPlayers(int32_t n) { Manager()->playerCount = n; }
  // The return's own operation, recorded by its own row, left out of the action's row.
  void NoReturnToMenu() {
    Redirect(fn::MenuReturnWidget_ReturnToMenu, [](uint32_t) {});
  }
  std::vector<std::string> Record(uint32_t method, uint32_t self) { return OwnCalls(method, self); }

  gref<MenuPanel> page_;
  engine::GameObject* next_ = nullptr;
};

// One row: the widget made and started, the manager's state before the action, the method whose
// own calls are recorded, and those calls in order.
struct WidgetCase {
  const char* name;
  std::function<uint32_t(MenuWidgetsTest&)> make;
  // Left empty when the defaults will do. It runs after make, so the action sees this state but
  // the widget's start does not.
  std::function<void(MenuWidgetsTest&)> state;
  // Held as a plain address, so methods of different widget classes fit in one table.
  uint32_t method;
  std::vector<std::string> calls;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages;
// without it the parameter would appear as raw bytes.
void PrintTo(const WidgetCase& c, std::ostream* os) { *os << c.name; }

// These strings must stay above kWidgetCases: objects at namespace scope in one source file are
// initialised in order of definition, and the rows copy them.
const std::string kHide = "MenuPanel::Hide(page)";
const std::string kShowNext = "GameObject::SetActive(next,1)";

// The controller is made before the widget starts; the row without one shows that the action then
// ends after the two calls of kRestartHead.
uint32_t Restart(MenuWidgetsTest& t) {
  t.Controller();
  return t.Started(t.OnPage("PauseRestartWidget"), fn::PauseRestartWidget_Start.address);
}
// With on_page false the widget sits at the root and has no panel to hide, so that row's list
// lacks kHide.
uint32_t Continue(MenuWidgetsTest& t, bool on_page) {
  const gref<PanelContinueWidget> w(t.OnPage("PanelContinueWidget", on_page));
  w->resumePanel = gref<ResumeCountdownPanel>(t.Countdown());
  return t.Started(w.address, fn::PanelContinueWidget_Start.address);
}
uint32_t Return(MenuWidgetsTest& t) {
  return t.Started(t.OnPage("MenuReturnWidget"), fn::MenuReturnWidget_Start.address);
}

// The calls that open every restart in the table, even the one without a controller; what follows
// depends on the controller, flag 128 and the number of players.
const std::vector<std::string> kRestartHead = {"SoundManager::PlayCurrentTrack(snd)",
                                               "CentralManager::RestartGame(mgr)"};
// head is taken by value, so the shared constant passed in stays unchanged.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Several rows come in pairs that differ in one condition. With flag 128 a restart reloads the
// scene; without it, lives are reset once per player, so a count of 2 gives indices 0 and 1 and a
// count of 0 gives no reset. With the same flag, continue stops after the check and shows neither
// effect nor count-down.
const WidgetCase kWidgetCases[] = {
    {"Base", [](MenuWidgetsTest& t) { return t.OnPage("MenuWidget"); }, {},
     fn::MenuWidget_Activate.address, {"Debug::Log(base-line)"}},
    {"Link", [](MenuWidgetsTest& t) { return t.Link("PageLinkWidget"); }, {},
     fn::PageLinkWidget_Activate.address,
     {kHide, "CentralManager::ShowEffectAt(mgr,1,2,1)", kShowNext}},
    {"LinkB", [](MenuWidgetsTest& t) { return t.Link("PageLinkWidgetB"); }, {},
     fn::PageLinkWidgetB_Activate.address,
     {kHide, "CentralManager::ShowEffectAt(mgr,0.5,2,1)", kShowNext}},
    {"LinkC", [](MenuWidgetsTest& t) { return t.Link("PageLinkWidgetC"); }, {},
     fn::PageLinkWidgetC_Activate.address,
     {kHide, "CentralManager::ShowEffectAt(mgr,1.5,2,1)", kShowNext}},
    {"LinkD", [](MenuWidgetsTest& t) { return t.Link("PageLinkWidgetD"); }, {},
     fn::PageLinkWidgetD_Activate.address,
     {kHide, "CentralManager::ShowEffectAt(mgr,1,-2,1)", kShowNext}},
    {"LinkWithoutFade", [](MenuWidgetsTest& t) { return t.Link("PageLinkNoFadeWidget"); }, {},
     fn::PageLinkNoFadeWidget_Activate.address, {kHide, kShowNext}},
    {"LinkToNothing", [](MenuWidgetsTest& t) { return t.OnPage("PageLinkWidget"); }, {},
     fn::PageLinkWidget_Activate.address, {kHide, "CentralManager::ShowEffectAt(mgr,1,2,1)"}},
    {"Opener",
     [](MenuWidgetsTest& t) {
       return t.Started(t.Link("PageOpenWidget"), fn::PageOpenWidget_Start.address);
     },
     {}, fn::PageOpenWidget_Activate.address,
     {"InputSourceRegistry::ClearButtons(reg)", kHide, kShowNext}},
    {"OpenerOfNothing",
     [](MenuWidgetsTest& t) {
       // Without a target the opener makes no calls at all, not even the clearing of the buttons,
       // whereas a plain page link still hides its page and shows the effect.
       return t.Started(t.OnPage("PageOpenWidget"), fn::PageOpenWidget_Start.address);
     },
     {}, fn::PageOpenWidget_Activate.address, {}},
    {"ReturnHidesItsPanel", Return, [](MenuWidgetsTest& t) { t.NoReturnToMenu(); },
     fn::MenuReturnWidget_Activate.address, {kHide}},
    {"ReturnToMenu", Return, {}, fn::MenuReturnWidget_ReturnToMenu.address,
     {"Debug::Log(return-line)", "CentralManager::GetMode(mgr)",
      "CentralManager::HasFlag(mgr,128)", "CentralManager::ResetToDefaults(mgr)",
      "SoundManager::SwitchTrackByName(snd,97)", "CentralManager::SetSceneIndex(mgr,7)",
      "CentralManager::LoadCurrentScene(mgr)"}},
    {"SceneStart", [](MenuWidgetsTest& t) { return t.OnPage("SceneStartWidget"); }, {},
     fn::SceneStartWidget_Activate.address,
     {"InputSourceRegistry::ClearButtons(reg)", "CentralManager::SetGameState(mgr,4)",
      "Application::LoadLevel(scene)"}},
    {"StorageLoad", [](MenuWidgetsTest& t) { return t.OnPage("StorageLoadWidget"); },
     [](MenuWidgetsTest& t) { t.Storage(); }, fn::StorageLoadWidget_Activate.address,
     {"SaveStorage::Load(storage)"}},
    {"RestartInAChallenge", Restart,
     [](MenuWidgetsTest& t) {
       t.SetFlag(0x80);
       t.FirstRecord();
     },
     fn::PauseRestartWidget_Activate.address,
     With(kRestartHead,
          {"CentralManager::HasFlag(mgr,128)", "CentralManager::ResetLevelProgress(mgr)",
           "CentralManager::SetDefaultTimeAndLives(mgr)", "CentralManager::ClearRegistries(mgr)",
           "CentralManager::ReloadScene(mgr)", "GameObject::SetActive(ctl.go,0)"})},
    {"RestartOfTwoPlayers", Restart, [](MenuWidgetsTest& t) { t.SetPlayers(2); },
     fn::PauseRestartWidget_Activate.address,
     With(kRestartHead,
          {"CentralManager::HasFlag(mgr,128)", "CentralManager::GetPlayerCount(mgr)",
           "CentralManager::ResetPlayerLives(mgr,0)", "CentralManager::ResetPlayerLives(mgr,1)",
           "CentralManager::ShowEffectAt(mgr,1,2,1)", "InGameMenuController::HideMenu(ctl)"})},
    {"RestartWithNoPlayers", Restart, [](MenuWidgetsTest& t) { t.SetPlayers(0); },
     fn::PauseRestartWidget_Activate.address,
     With(kRestartHead,
          {"CentralManager::HasFlag(mgr,128)", "CentralManager::GetPlayerCount(mgr)",
           "CentralManager::ShowEffectAt(mgr,1,2,1)", "InGameMenuController::HideMenu(ctl)"})},
    {"RestartWithoutAController",
     [](MenuWidgetsTest& t) {
       return t.Started(t.OnPage("PauseRestartWidget"), fn::PauseRestartWidget_Start.address);
     },
     {}, fn::PauseRestartWidget_Activate.address, kRestartHead},
    {"Resume",
     [](MenuWidgetsTest& t) {
       t.Controller();
       return t.Started(t.OnPage("PauseResumeWidget"), fn::PauseResumeWidget_Start.address);
     },
     {}, fn::PauseResumeWidget_Activate.address,
     {"CentralManager::ShowEffectAt(mgr,1,-2,1)", "CentralManager::SetTimeFactor(mgr,1)",
      "CentralManager::SetGameState(mgr,1)", "InputSourceRegistry::ClearButtons(reg)", kHide}},
    {"ResumeWithoutAController",
     [](MenuWidgetsTest& t) {
       // Without a controller resume does nothing, so time factor and game state stay as they
       // were; a restart in the same position still makes its first two calls.
       return t.Started(t.OnPage("PauseResumeWidget"), fn::PauseResumeWidget_Start.address);
     },
     {}, fn::PauseResumeWidget_Activate.address, {}},
    {"ContinueWithoutAParent", [](MenuWidgetsTest& t) { return Continue(t, false); }, {},
     fn::PanelContinueWidget_Activate.address,
     {"CentralManager::Proceed(mgr)", "CentralManager::HasFlag(mgr,128)",
      "CentralManager::ShowEffectAt(mgr,0.5,-2,1)", "ResumeCountdownPanel::Show(countdown)"}},
    {"ContinueInAChallenge", [](MenuWidgetsTest& t) { return Continue(t, true); },
     [](MenuWidgetsTest& t) { t.SetFlag(0x80); }, fn::PanelContinueWidget_Activate.address,
     {kHide, "CentralManager::Proceed(mgr)", "CentralManager::HasFlag(mgr,128)"}},
};

TEST_P(MenuWidgetsTest, CallOrder) {
  const WidgetCase& c = GetParam();
  const uint32_t widget = c.make(*this);
  // An empty std::function throws when called, hence the test before it.
  if (c.state) c.state(*this);
  // Only calls made by the method itself are compared; those made deeper, inside the operations it
  // calls, do not appear in the row's list.
  EXPECT_EQ(Record(c.method, widget), c.calls);
}
// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Widgets, MenuWidgetsTest, testing::ValuesIn(kWidgetCases),
                         [](const testing::TestParamInfo<WidgetCase>& i) { return i.param.name; });

}  // namespace
}  // namespace game_test
