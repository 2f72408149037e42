// ButtonRendererSwitch over engine frames with the pad's buttons: a release switches the
// target's renderer once or every time, a release while the target is missing is not
// remembered, and on platform 9 the second button name is watched.
#include "looks/button_renderer_switch.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

// The pad masks of the two button names the game data gives.
constexpr uint16_t kFirstMask = 0x8000;   // ButtonY
constexpr uint16_t kSecondMask = 0x4000;  // ButtonX

class ButtonRendererSwitchTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    target_ = MakeObject("target");
    renderer_ = AddRenderer(target_);
  }
  gref<ButtonRendererSwitch> Make(bool once, bool visible) {
    const auto s = LevelBehaviourFixture::Make<ButtonRendererSwitch>("ButtonRendererSwitch", true);
    s->target = gref<Object>(target_->wrapper);
    s->once = once;
    s->visible = visible;
    Step();  // ChooseButton
    return s;
  }
  engine::GameObject* target_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
};

TEST_F(ButtonRendererSwitchTest, ConstructorDefaults) {
  ASSERT_EQ(SlotText(kFirstButtonName), "ButtonY");
  ASSERT_EQ(SlotText(kSecondButtonName), "ButtonX");
  const auto s = LevelBehaviourFixture::Make<ButtonRendererSwitch>("ButtonRendererSwitch");
  EXPECT_EQ(script().ReadString(s->buttonName.get().address), "ButtonY");
  EXPECT_TRUE(s->visible);
  EXPECT_FALSE(s->once);
  EXPECT_FALSE(s->done);
}

TEST_F(ButtonRendererSwitchTest, OnceSwitchesOnlyTheFirstRelease) {
  renderer_->enabled = false;
  const auto s = Make(true, true);
  PressAndRelease(kSecondMask);  // another button
  EXPECT_FALSE(renderer_->enabled);
  PressAndRelease(kFirstMask);
  EXPECT_TRUE(renderer_->enabled);
  EXPECT_TRUE(s->done);
  renderer_->enabled = false;  // changed elsewhere: later releases leave it
  PressAndRelease(kFirstMask);
  EXPECT_FALSE(renderer_->enabled);
}

TEST_F(ButtonRendererSwitchTest, RepeatsEveryReleaseAndForgetsOneWithoutTarget) {
  const auto s = Make(false, false);
  PressAndRelease(kFirstMask);
  EXPECT_FALSE(renderer_->enabled);
  renderer_->enabled = true;
  PressAndRelease(kFirstMask);
  EXPECT_FALSE(renderer_->enabled);  // hidden again
  renderer_->enabled = true;
  s->target = gref<Object>();
  PressAndRelease(kFirstMask);  // not noticed
  s->target = gref<Object>(target_->wrapper);
  Step();
  EXPECT_TRUE(renderer_->enabled);
}

TEST_F(ButtonRendererSwitchTest, PlatformNineWatchesTheSecondName) {
  eng().set_platform(kSecondButtonPlatform);
  renderer_->enabled = false;
  const auto s = Make(false, true);
  EXPECT_EQ(script().ReadString(s->buttonName.get().address), "ButtonX");
  PressAndRelease(kFirstMask);
  EXPECT_FALSE(renderer_->enabled);
  PressAndRelease(kSecondMask);
  EXPECT_TRUE(renderer_->enabled);
}

}  // namespace
}  // namespace game_test
