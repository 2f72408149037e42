// A page opened from a menu panel through its page opener, in frames: confirm on the panel opens
// the page and hands it the panel; on the page confirm (once released and pressed again) runs
// the menus' system-wide action and back fades and returns to the panel it was opened from last,
// also on the second player's controller; while the input gate blocks, the words stand still.
#include <string>
#include <vector>

#include "input/input_blocker.h"
#include "menus/page_open_widget.h"
#include "menus/panel_return_behaviour.h"
#include "menus/widget_fixture.h"

namespace game_test {
namespace {

constexpr const char* kAction = "ExternalMenuAction::Run";

class PanelReturnTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    if (HasFatalFailure()) return;
    page_object_ = MakeTarget("page", true);
    back_ = gref<PanelReturnBehaviour>(AddBehaviour(page_object_, "PanelReturnBehaviour"));
    home_ = MakeHome("home");
    Step();  // every behaviour starts: the openers hide the page and find their panels
    ASSERT_FALSE(page_object_->active_self) << "the opener hid its page at its start";
  }
  // An active panel whose one entry opens the page.
  gref<MenuPanel> MakeHome(const std::string& name, bool active = true) {
    return MakeOpenerPanel(name, page_object_, active);
  }
  // One frame with the word on slot 0's controller (and `second` on slot 1's).
  void Frame(int32_t word, int32_t second = 0) {
    SetButtons(0, word);
    SetButtons(1, second);
    Step();
  }
  // Opens the page from the panel: a release, then confirm, kept held in the next frame.
  void OpenFrom(gref<MenuPanel> panel) {
    Frame(0);
    Frame(0x02);
    ASSERT_TRUE(page_object_->active_self);
    ASSERT_FALSE(Active(panel.address));
    EXPECT_EQ(back_->panel.raw.get(), panel.address);
  }

  engine::GameObject* page_object_ = nullptr;
  gref<PanelReturnBehaviour> back_;
  gref<MenuPanel> home_;
};

// Frames on the open page: the words of slot 0 and slot 1, then whether the action ran and the
// page closed.
struct PageFrames {
  const char* name;
  int32_t players;
  std::vector<std::pair<int32_t, int32_t>> frames;
  size_t actions;
  bool closed;
};

TEST_F(PanelReturnTest, FramesOnTheOpenPage) {
  const PageFrames cases[] = {
      {"confirm held from the opening press", 1, {{0x02, 0}, {0x02, 0}}, 0, false},
      {"confirm released and pressed again", 1, {{0x02, 0}, {0, 0}, {0x02, 0}, {0x02, 0}}, 1,
       false},
      {"back while the opening confirm is held", 1, {{0x02 | 0x08, 0}}, 0, true},
      {"confirm and back new in one frame", 1, {{0, 0}, {0x02 | 0x08, 0}}, 1, false},
      {"the second player's back", 2, {{0, 0}, {0, 0x08}}, 0, true},
      {"the second player's confirm", 2, {{0, 0}, {0, 0x02}}, 1, false},
      {"a second player beyond the count", 1, {{0, 0}, {0, 0x08}}, 0, false},
  };
  for (const PageFrames& c : cases) {
    SCOPED_TRACE(c.name);
    Manager()->playerCount = 1;
    script().Call(fn::MenuPanel_Show, home_);
    OpenFrom(home_);
    Manager()->playerCount = c.players;
    calls_.clear();
    RedirectShowEffectAt();
    const size_t actions = CountCalls(kAction, [&] {
      for (const auto& [first, second] : c.frames) Frame(first, second);
    });
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(page_object_->active_self, !c.closed);
    EXPECT_EQ(Active(home_.address), c.closed);
    EXPECT_EQ(CallsOf("ShowEffectAt").size(), c.closed ? 1u : 0u);
    if (!c.closed) eng().scene().SetActive(page_object_, false);
    Frame(0);
  }
}

// Two panels open the same page: back returns to the one used last.
TEST_F(PanelReturnTest, BackReturnsToThePanelUsedLast) {
  const gref<MenuPanel> other = MakeHome("other", false);
  for (gref<MenuPanel> from : {home_, other, home_}) {
    script().Call(fn::MenuPanel_Show, from);
    Frame(0);  // the opener on a panel shown for the first time starts
    OpenFrom(from);
    Frame(0);
    Frame(0x08);
    EXPECT_FALSE(page_object_->active_self);
    EXPECT_TRUE(Active(from.address));
    script().Call(fn::MenuPanel_Hide, from);
  }
}

// A player count above the controller table raises the index-out-of-range exception at the
// first missing slot, with the slots before it merged.
TEST_F(PanelReturnTest, APlayerCountAboveTheTableFailsAfterTheSlotsBeforeIt) {
  back_->buttons = 0x02;
  SetButtons(0, 0x10);
  SetButtons(1, 0x20);
  Manager()->playerCount = 5;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PanelReturnBehaviour_HandleInput, back_); }),
            managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(back_->previousButtons.get(), 0x02);
  EXPECT_EQ(back_->buttons.get(), 0x10 | 0x20 | 0x00 | 0x00)
      << "slots 0 to 3 merged (sources 2 and 3 hold nothing)";
}

// Back with no panel (or a destroyed one) only closes the page.
TEST_F(PanelReturnTest, BackWithoutAPanelOnlyCloses) {
  OpenFrom(home_);
  back_->panel = gref<MenuPanel>();
  RedirectShowEffectAt();
  Frame(0);
  Frame(0x08);
  EXPECT_FALSE(page_object_->active_self);
  EXPECT_FALSE(Active(home_.address));
  EXPECT_TRUE(CallsOf("ShowEffectAt").empty());
}

// While the gate blocks, neither word changes: the confirm newly pressed at the last read counts
// again in every blocked frame (the action runs each time), and a press that spans the block is
// not new after it.
TEST_F(PanelReturnTest, ABlockedGateRepeatsTheLastNewPress) {
  OpenFrom(home_);
  Frame(0);
  bool blocked = false;
  Redirect(fn::InputBlocker_IsBlocking, [&](uint32_t) { return blocked; });
  EXPECT_EQ(CountCalls(kAction, [&] { Frame(0x02); }), 1u);
  blocked = true;
  EXPECT_EQ(CountCalls(kAction, [&] {
              Frame(0);
              Frame(0x08);
            }),
            2u);
  EXPECT_TRUE(page_object_->active_self) << "the back press was not read";
  blocked = false;
  EXPECT_EQ(CountCalls(kAction, [&] { Frame(0x02); }), 0u) << "held across the block";
}

}  // namespace
}  // namespace game_test
