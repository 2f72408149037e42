// The quit confirmation panel in frames, opened as a page opens it (its object activated in a
// frame whose confirm is still down): once every button was released, back shows the panel it
// came from and confirm leaves the match; the press that opened it is never the answer. Leaving:
// the menu screen by preset record, challenge flag and mode, the match ended (which counts the
// mode as played), the menu music, mode 7 and the menu scene, in this order.
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "menus/menu_return_widget.h"
#include "menus/quit_confirm_panel.h"
#include "menus/widget_fixture.h"
#include "save/unlock_entry.h"
#include "services/awards.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

class QuitConfirmPanelTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    RedirectShowEffectAt();
    testing_support::RecordSceneLoads(eng().scenes(), loads_, {"MainMenu"});
    script().BindStub(stub::Awards_Grant, [this](int32_t award) { awards_.push_back(award); });
    Name(Slot(kQcpLine), "line");
    Manager()->playerCount = 1;
  }
  // A fresh pause page and the quit panel, both inactive; the panel goes back to the page.
  void MakeQuit(bool with_page = true) {
    page_ = with_page ? MakePanel("pause-page", false) : gref<MenuPanel>();
    panel_object_ = MakeTarget("quit", false);
    panel_ = gref<QuitConfirmPanel>(AddBehaviour(panel_object_, "QuitConfirmPanel"));
    panel_->returnPanel = page_;
    Name(panel_.address, "quit");
  }
  // The panel opened in a frame with the word down (its object activated, as a page entry does).
  void OpenWith(int32_t word) {
    SetButtons(0, word);
    eng().scene().SetActive(panel_object_, true, &script().ctx());
    Step();
  }
  void Frame(int32_t word) {
    SetButtons(0, word);
    Step();
  }
  std::string StartScreen() {
    const gref<managed::String> name = Manager()->startScreenName;
    return name ? script().ReadString(name.address) : "<none>";
  }
  // What the frames did: "open", "back" or "quit", and at which frame (after the opening one).
  // A quit's scene load destroys the panel's object, so the load is asked first.
  std::string Outcome() {
    if (!loads_.empty()) return "quit";
    return panel_object_->active_self ? "open" : "back";
  }

  std::vector<std::string> loads_;
  std::vector<int32_t> awards_;
  gref<MenuPanel> page_;
  engine::GameObject* panel_object_ = nullptr;
  gref<QuitConfirmPanel> panel_;
};

TEST_F(QuitConfirmPanelTest, ConstructionDefaults) {
  MakeQuit();
  EXPECT_EQ(panel_->heldButtons.get(), 0);
  EXPECT_EQ(panel_->unusedFloat.get(), SlotFloatValue(kQcpUnusedFloat));
  EXPECT_EQ(panel_->unusedInt.get(), 2);
}

// Frames on the open panel: the word of the opening frame, then the words of the frames after
// it; the outcome and the frame (after the opening one) in which it came.
TEST_F(QuitConfirmPanelTest, FramesOnTheOpenPanel) {
  struct Case {
    const char* name;
    int32_t opening;
    std::vector<int32_t> frames;
    const char* outcome;
    size_t at;  // the frame of the outcome; frames.size() for "open"
  };
  const std::vector<Case> cases = {
      {"the opening confirm held: no answer", 0x02, {0x02, 0x02}, "open", 2},
      {"the opening confirm released and pressed again quits", 0x02, {0x02, 0, 0x02}, "quit", 2},
      {"a first frame with no button is still not read", 0, {0x02}, "quit", 0},
      {"the opening confirm with back together: no answer", 0x0A, {0x0A}, "open", 1},
      {"back on a fresh frame", 0x02, {0, 0x08}, "back", 1},
      {"back and confirm together take back", 0x02, {0, 0x0A}, "back", 1},
      {"any held button blocks both answers", 0, {0x10, 0x12, 0x18, 0, 0x08}, "back", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads_.clear();
    MakeQuit();
    OpenWith(c.opening);
    EXPECT_TRUE(panel_object_->active_self) << "the opening frame never answers";
    size_t at = c.frames.size();
    for (size_t i = 0; i < c.frames.size() && at == c.frames.size(); ++i) {
      Frame(c.frames[i]);
      if (Outcome() != "open") at = i;
    }
    Step();  // a scene load of the answer happens at the end of a frame
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_EQ(at, c.at);
    if (std::string(c.outcome) != "quit") {  // a quit's scene load took the page with it
      EXPECT_EQ(Active(page_.address), std::string(c.outcome) == "back");
    }
  }
}

// An answer leaves its word held: the re-opened panel waits for a release and a new press; back
// without a live return panel only closes it.
TEST_F(QuitConfirmPanelTest, ReopenedAfterAnAnswer) {
  MakeQuit(false);
  OpenWith(0);
  Frame(0);
  Frame(0x08);
  ASSERT_FALSE(panel_object_->active_self) << "back without a return panel still closes";
  EXPECT_EQ(panel_->heldButtons.get(), 0x08) << "the answer's word survives the close";
  OpenWith(0x08);
  Frame(0x02);
  Frame(0x02);
  EXPECT_TRUE(panel_object_->active_self) << "held buttons are waited out";
  Frame(0);
  Frame(0x02);
  Step();
  EXPECT_EQ(Outcome(), "quit");
}

// The menu screen the menus open on, by preset record, challenge flag and mode: the same choice
// as the return to the menu widget's. Every quit leaves mode 7 and the menu music selected.
TEST_F(QuitConfirmPanelTest, TheQuitTable) {
  struct Row {
    bool unlock, challenge;
    int32_t mode;
    uint32_t name;  // 1 the default, 2 to 6: names B to F
  };
  const std::vector<Row> rows = {
      {false, false, -1, 1}, {false, false, 0, 4}, {false, false, 1, 3}, {false, false, 2, 1},
      {false, false, 3, 5},  {false, false, 4, 3}, {false, false, 5, 6}, {false, false, 6, 2},
      {false, false, 7, 1},  {false, false, 8, 1}, {false, true, 0, 2},  {false, true, 5, 2},
      {false, true, 8, 2},   {true, true, 4, 1},   {true, false, 0, 1},
  };
  MakeQuit();
  const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.unlock << r.challenge << " mode " << r.mode);
    Manager()->scoreUnlock = r.unlock ? managed::New<UnlockEntry>(managed::FindClass("UnlockEntry"))
                                      : gref<UnlockEntry>();
    Manager()->flags = r.challenge ? 0x7080 : 0x7000;
    Manager()->mode = r.mode;
    sound->CurrentTrack = 0;
    script().Call(fn::QuitConfirmPanel_QuitToMenu, panel_);
    EXPECT_EQ(StartScreen(), SlotText(kMrwScreenNames + r.name - 1));
    EXPECT_EQ(Manager()->mode.get(), 7);
    EXPECT_EQ(sound->CurrentTrack.get(), 1) << "track 97";
  }
}

// The order of the quit's steps: every call it makes, the two manager operations it calls by
// their entries among them.
TEST_F(QuitConfirmPanelTest, TheStepsOfTheQuitInOrder) {
  MakeQuit();
  Manager()->mode = 3;
  Redirect(fn::CentralManager_RequestEndGame, [this](uint32_t) { Note("RequestEndGame"); });
  Redirect(fn::CentralManager_LoadFixedScene, [this](uint32_t) { Note("LoadFixedScene"); });
  script().BindStub(stub::Debug_Log, [this](uint32_t text) {
    Note(text == Slot(kQcpLine) ? "Log(line)" : "Log(other)");
  });
  script().BindStub(stub::CentralManager_GetMode, [this](uint32_t) {
    Note("GetMode");
    return 3;
  });
  script().BindStub(stub::SoundManager_SwitchTrackByName,
                    [this](uint32_t, int32_t id) { Note("SwitchTrack(" + std::to_string(id) + ")"); });
  script().BindStub(stub::CentralManager_SetMode, [this](uint32_t, int32_t mode) {
    Note("SetMode(" + std::to_string(mode) + ") after " + StartScreen());
  });
  script().Call(fn::QuitConfirmPanel_QuitToMenu, panel_);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Log(line)", "GetMode", "RequestEndGame",
                                              "SwitchTrack(97)",
                                              "SetMode(7) after " + SlotText(kMrwScreenNames + 4),
                                              "LoadFixedScene"}));
}

// The manager's return to the menus loads the menu scene.
TEST_F(QuitConfirmPanelTest, TheQuitLoadsTheMenuScene) {
  MakeQuit();
  script().Call(fn::QuitConfirmPanel_QuitToMenu, panel_);
  EXPECT_TRUE(loads_.empty());
  Step();
  EXPECT_EQ(loads_, std::vector<std::string>{"MainMenu"});
}

// Ending the match on a quit counts the mode as played: its completion bit is set and, with the
// other marks the award needs, award 1 is granted; the game state goes back to 0.
TEST_F(QuitConfirmPanelTest, AQuitCountsTheModeAsPlayed) {
  MakeQuit();
  struct Row {
    int32_t mode, bits_before, bits_after;
    bool award;
  };
  const std::vector<Row> rows = {{2, 0x00, 0x04, false}, {1, 0x84, 0x86, false},
                                 {0, 0x86, 0x87, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    awards_.clear();
    Manager()->scoreUnlock = gref<UnlockEntry>();
    Manager()->flags = 0;
    Manager()->mode = r.mode;
    Manager()->gameState = 1;
    Manager()->settings.completionBits = r.bits_before;
    script().Call(fn::QuitConfirmPanel_QuitToMenu, panel_);
    EXPECT_EQ(Manager()->settings.completionBits.get(), r.bits_after);
    EXPECT_EQ(awards_, r.award ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    EXPECT_EQ(Manager()->gameState.get(), 0);
  }
}

}  // namespace
}  // namespace game_test
