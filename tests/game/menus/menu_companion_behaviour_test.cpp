// MenuCompanionBehaviour: the screen area from the stored size setting, the settings stored
// back and pushed to the main camera's record, the manager's start-up steps, every screen set up
// with the shared objects and laid out; a new scale only lays the screens out again.
#include <string>
#include <vector>

#include "effects/screen_area_component.h"
#include "menus/menu_companion_behaviour.h"
#include "menus/menu_fixture.h"

namespace game_test {
namespace {

// Runs the companion's start and its rescale against a screen area component on the camera object
// and the manager's settings. MenuScreen_LayoutAll is redirected, so each layout becomes one line
// of text in calls_, and Layout builds the expected line; comparing the lists checks values, order
// and number of layouts together. SetScreens must fill the companion's array before either entry
// point is called.
class MenuCompanionTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    Manager()->settingsInitialised = true;  // the manager's own start came first
    area_ = gref<ScreenAreaComponent>(AddBehaviour(camera_object_, "ScreenAreaComponent"));
    companion_ = Make<MenuCompanionBehaviour>("MenuCompanionBehaviour");
    Redirect(fn::MenuScreen_LayoutAll, [this](uint32_t screen, unity::Vector2 size,
                                              unity::Vector2 scale, unity::Vector2 offset) {
      // Only the x parts are noted. Layout has to format them in the same order with
      // std::to_string, or equal values would give different text.
      Note("layout " + std::to_string(screen) + " " + std::to_string(size.x.get()) + " " +
           std::to_string(scale.x.get()) + " " + std::to_string(offset.x.get()));
    });
  }
  void SetScreens(std::vector<gref<MenuScreen>> screens) {
    const managed::Array<gref<MenuScreen>> array = managed::NewArray<gref<MenuScreen>>(
        managed::FindClass("MenuScreen"), static_cast<uint32_t>(screens.size()));
    for (uint32_t i = 0; i < screens.size(); ++i) array->set(i, screens[i]);
    companion_->screens = array;
  }
  std::string Layout(gref<MenuScreen> s, float size, float scale, float offset) {
    return "layout " + std::to_string(s.address) + " " + std::to_string(size) + " " +
           std::to_string(scale) + " " + std::to_string(offset);
  }
  gref<ScreenAreaComponent> area_;
  gref<MenuCompanionBehaviour> companion_;
};

TEST_F(MenuCompanionTest, StartFitsTheScreensToTheStoredSize) {
  const gref<MenuScreen> a = MakeScreen("a", 2), b = MakeScreen("b", 1);
  SetScreens({a, b});
  engine::GameObject* group = MakeObject("group");
  // Set on the companion only; finding it on screen b after the start shows that the start handed
  // it on.
  companion_->secondGroupB = gref<Object>(group->wrapper);
  struct Case {
    float setting;
    float t;
  };
  // The setting is the share of the width given up: 0.25 leaves 1280 * 0.75 = 960, with a margin
  // of 0.5 * (1280 - 960) = 160 on the left. These values are exact in binary, so plain equality
  // works on the floats.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{0.25f, 0.75f}}) {
    calls_.clear();
    Manager()->settings.valueX = c.setting;
    script().Call(fn::MenuCompanionBehaviour_Start, companion_);
    const float width = 1280 * c.t, margin = 0.5f * (1280 - width);
    EXPECT_EQ(companion_->scaledSize.x.get(), width);
    EXPECT_EQ(companion_->areaOffset.x.get(), margin);
    EXPECT_EQ(companion_->screenArea.width.get(), width);
    EXPECT_EQ(companion_->areaScale.x.get(), 1.0f) << "the default scale";
    EXPECT_EQ(companion_->areaScale.y.get(), 1.0f) << "the default scale";
    // The stored value equals the one read (1 - 0.75 = 0.25), so starting again gives the same
    // area instead of shrinking it further.
    EXPECT_EQ(Manager()->settings.valueX.get(), 1 - c.t);
    EXPECT_EQ(Manager()->settings.valueY.get(), margin);
    EXPECT_TRUE(static_cast<bool>(area_->changed));
    EXPECT_EQ(area_->offsetX.get(), margin);
    EXPECT_EQ(calls_, (std::vector<std::string>{Layout(a, width, 1, margin),
                                                Layout(b, width, 1, margin)}));
    EXPECT_EQ(b->secondGroupB.raw, group->wrapper);
  }
  // A new scale lays the screens out again and stores the settings; set-up and groups stay.
  calls_.clear();
  // Cleared so that a rescale which handed the groups out again would show; the last check expects
  // it to stay empty.
  b->secondGroupB = gref<Object>();
  // Scale 0.5 gives a width of 640 and an offset of 0.5 * (1280 - 640) = 320. The 9, 9 passed
  // along appears in none of the checked values.
  script().Call(fn::MenuCompanionBehaviour_ApplyScreenScale, companion_, 0.5f,
                unity::Vector2{9, 9});
  EXPECT_EQ(calls_, (std::vector<std::string>{Layout(a, 640, 0.5f, 320), Layout(b, 640, 0.5f, 320)}));
  EXPECT_EQ(Manager()->settings.valueX.get(), 0.5f);
  // The vertical margin: half of the 720 - 360 left over, which is 180.
  EXPECT_EQ(Manager()->settings.valueZ.get(), 0.5f * (720 - 360));
  EXPECT_EQ(b->secondGroupB.raw, 0u);
}

TEST_F(MenuCompanionTest, WithoutScreensItStillStoresAndPushes) {
  SetScreens({});
  std::vector<std::string> steps;
  // Each redirect notes a letter, so the list shows that the three manager steps run once each and
  // in this order during the start.
  Redirect(fn::CentralManager_EnsureSettingsDefaults, [&](uint32_t) { steps.push_back("A"); });
  Redirect(fn::CentralManager_RefreshSoundManager, [&](uint32_t) { steps.push_back("B"); });
  Redirect(fn::CentralManager_ClearRegistries, [&](uint32_t) { steps.push_back("C"); });
  script().Call(fn::MenuCompanionBehaviour_Start, companion_);
  EXPECT_EQ(steps, (std::vector<std::string>{"A", "B", "C"}));
  // The push to the camera's component does not depend on there being a screen to lay out.
  EXPECT_TRUE(static_cast<bool>(area_->changed));
  EXPECT_TRUE(CallsOf("layout").empty());
}

}  // namespace
}  // namespace game_test
