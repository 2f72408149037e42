// DebugShortcut over successive polls: a press and its release make one action, which ends the
// match in play and fills the progress and unlock settings outside play; its host makes one.
#include "manager/debug_shortcut.h"
#include "manager/debug_shortcut_host.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

// Polls the shortcut by hand, one call per simulated button state, and counts the requests to end
// the match. The shortcut remembers the last buttons between polls, so a test sets gameState first
// and then polls in order: press, then release.
class DebugShortcutTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function; without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    host_ = Make<DebugShortcutHost>("DebugShortcutHost");
    shortcut_ = host_->shortcut;
    Redirect(fn::CentralManager_EndGame, [this](uint32_t) { ++ended_; });
  }
  void Poll(int32_t buttons) {
    SetButtons(0, buttons);
    script().Call(fn::DebugShortcut_Poll, shortcut_);
  }
  gref<DebugShortcutHost> host_;
  gref<DebugShortcut> shortcut_;
  int ended_ = 0;
};

TEST_F(DebugShortcutTest, HostMakesOneShortcut) {
  ASSERT_TRUE(shortcut_);
  EXPECT_EQ(managed::ClassOf(shortcut_), Slot(kClassDebugShortcut));
  EXPECT_EQ(shortcut_->buttons.get(), 0);
  EXPECT_FALSE(shortcut_->held);
}

TEST_F(DebugShortcutTest, ReleaseInPlayEndsTheMatchOnce) {
  Manager()->gameState = 1;
  const SettingsRecord before = Manager()->settings;
  Poll(0x80);
  Poll(0x81);  // still held
  EXPECT_EQ(ended_, 0);
  EXPECT_TRUE(shortcut_->held);
  // Bit 0x80 goes up while 0x01 stays down: the release is judged on that bit alone, not on all
  // buttons being up.
  Poll(0x01);
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(shortcut_->held);
  EXPECT_EQ(shortcut_->buttons.get(), 0x01);
  Poll(0);
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(Manager()->settings.unlockBits.get(), before.unlockBits.get());
  EXPECT_EQ(Manager()->settings.counterA.get(), before.counterA.get());
}

TEST_F(DebugShortcutTest, ReleaseOutOfPlayFillsTheSettings) {
  Manager()->gameState = 0;
  SettingsRecord& s = Manager()->settings;
  // Bit 24 starts set to show that the fill overwrites: OR-ing in 0x00FFFFFF would leave
  // 0x01FFFFFF.
  s.unlockBits = 0x01000001;
  s.completionBits = 0x55;
  Poll(0x80);
  EXPECT_EQ(s.unlockBits.get(), 0x01000001);  // nothing until the release
  Poll(0);
  EXPECT_EQ(ended_, 0);
  EXPECT_EQ(s.unlockBits.get(), 0x00FFFFFF);
  EXPECT_EQ(s.counterA.get(), 15);
  EXPECT_TRUE(s.unlockC);
  EXPECT_EQ(s.completionBits.get(), 0x55);
}

TEST_F(DebugShortcutTest, StatesBetweenCountAsPlay) {
  // Four states with one press and release each give four ends; -1 rules out a plain "greater than
  // zero" check.
  for (int32_t state : {2, 3, 4, -1}) {
    Manager()->gameState = state;
    Poll(0x80);
    Poll(0);
  }
  EXPECT_EQ(ended_, 4);
}

}  // namespace
}  // namespace game_test
