// The two screens whose value steps change a setting directly: the step setting between -10 and
// 10 with its shown text and the manager's record, its own start (shown state from the scene),
// and the screen scale with its limits, its companion and the camera push.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/screen_area_component.h"
#include "menus/menu_companion_behaviour.h"
#include "menus/screens/screens_fixture.h"
#include "menus/screens/step_setting_screen.h"
#include "menus/screens/value_adjust_screen.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class SettingValueScreensTest : public ScreensFixture {
 protected:
  // Starts a screen as the engine does: its object made active, one frame.
  void StartNow(gref<MenuScreen> screen) {
    eng().scene().SetActive(eng().scene().FindGameObject(screen.address), true, &script().ctx());
    Step(0.1f);
  }
  std::string Shown(gref<MenuScreen> screen, int32_t item) {
    return script().ReadString(ItemOf(screen, item)->fixedValueText.raw.get());
  }
  SettingsRecord& Settings() { return Manager()->settings; }
};

// From the value the start reads, each step: the kept value, item 0's text and the record's copy.
TEST_F(SettingValueScreensTest, StepSettingStepsWithinItsLimits) {
  struct Case {
    int32_t start;
    std::string steps;  // '+' forward, '-' back
    int32_t value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {10, "+", 10, "10"},     {10, "-", 9, "9"},        {-10, "-", -10, "-10"},
      {-10, "+", -9, "-9"},    {0, "+++++++++++", 10, "10"}, {3, "--", 1, "1"},
      {0, "", 0, "0"},
  };
  for (const Case& c : cases) {
    const std::string name = "step " + std::to_string(c.start) + c.steps;
    const auto screen = MakeScreenOf<StepSettingScreen>("StepSettingScreen", name, 2);
    Settings().offset = c.start;
    screen->base.startShown = true;
    StartNow(screen.as<MenuScreen>());
    ASSERT_EQ(screen->settingValue.get(), c.start) << name;
    sounds_.clear();
    for (char s : c.steps) {
      script().Call(s == '+' ? fn::StepSettingScreen_StepItemForward
                             : fn::StepSettingScreen_StepItemBack,
                    screen);
    }
    EXPECT_EQ(screen->settingValue.get(), c.value) << name;
    EXPECT_EQ(Settings().offset.get(), c.value) << name;
    EXPECT_EQ(Shown(screen.as<MenuScreen>(), 0), c.text) << name;
    EXPECT_TRUE(sounds_.empty()) << name << ": the steps play no sound";
  }
}

// The buttons reach the steps through the class's slots, whichever item is current; a value
// written elsewhere meanwhile is overwritten by the next step.
TEST_F(SettingValueScreensTest, StepSettingTakesTheButtonsOnAnyItem) {
  const auto screen = MakeScreenOf<StepSettingScreen>("StepSettingScreen", "step", 2);
  Settings().offset = 4;
  screen->base.startShown = true;
  StartNow(screen.as<MenuScreen>());
  screen->base.current = 1;
  Settings().offset = -7;
  SetButtons(0, kMenuStepForward);
  script().Call(fn::MenuScreen_HandleButtons, screen.as<MenuScreen>());
  EXPECT_EQ(Settings().offset.get(), 5);
  EXPECT_EQ(Shown(screen.as<MenuScreen>(), 0), "5");
  EXPECT_EQ(Shown(screen.as<MenuScreen>(), 1), "") << "only item 0 shows the value";
}

// The start sets the screen up, then builds the slots of the items left, and takes the shown
// state from the scene, not from the screen-name test.
TEST_F(SettingValueScreensTest, TheStartTakesTheShownStateFromTheScene) {
  for (const char* cls : {"StepSettingScreen", "ValueAdjustScreen"}) {
    for (bool start_shown : {false, true}) {
      for (bool named : {false, true}) {
        const std::string name = std::string(cls) + (start_shown ? " shown" : " hidden") +
                                 (named ? " named" : "");
        const gref<MenuScreen> screen = MakeScreenOf(cls, name, 2);
        ItemOf(screen, 1)->removeFlagC = true;  // the set-up drops it
        Manager()->startScreenName = gref<managed::String>(
            script().NewString(named ? name : std::string("another")));
        screen->startShown = start_shown;
        screen->selection = 2;
        StartNow(screen);
        EXPECT_EQ(static_cast<bool>(screen->shown), start_shown) << name;
        EXPECT_EQ(Active(screen), start_shown) << name;
        EXPECT_EQ(screen->selection.get(), 0) << name;
        // Every bit counts as down until the first read, which a shown screen's frame made.
        EXPECT_EQ(screen->buttons.get(), start_shown ? 0 : -1) << name;
        EXPECT_EQ(managed::ListCount(screen->items.get()), 1) << name << ": set up first";
        EXPECT_EQ(screen->layoutSlots->length(), 1u) << name << ": the slots of the items left";
      }
    }
  }
}

TEST_F(SettingValueScreensTest, StepSettingWithoutItemsFailsAfterStoringTheValue) {
  const auto screen = MakeScreenOf<StepSettingScreen>("StepSettingScreen", "empty", 0);
  Settings().offset = 6;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::StepSettingScreen_Start, screen); }),
            managed::ExceptionKind::kArgumentOutOfRange);
  EXPECT_EQ(screen->settingValue.get(), 6);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::StepSettingScreen_StepItemForward, screen); }),
            managed::ExceptionKind::kArgumentOutOfRange);
  EXPECT_EQ(screen->settingValue.get(), 7);
  EXPECT_EQ(Settings().offset.get(), 6) << "the store comes after the text";
}

class ValueAdjustTest : public SettingValueScreensTest {
 protected:
  void SetUp() override {
    SettingValueScreensTest::SetUp();
    if (HasFatalFailure()) return;
    area_ = gref<ScreenAreaComponent>(AddBehaviour(camera_object_, "ScreenAreaComponent"));
    other_ = MakeScreenOf("MenuScreen", "other", 2);
    companion_ = gref<MenuCompanionBehaviour>(AddBehaviour(MakeObject("companion", false),
                                                           "MenuCompanionBehaviour"));
    screen_ = MakeScreenOf<ValueAdjustScreen>("ValueAdjustScreen", "scale", 1);
    const auto screens = managed::NewArray<uint32_t>(managed::FindClass("MenuScreen"), 1);
    screens->set(0, other_.address);
    companion_->screens = gref<ArrayOf<gref<MenuScreen>>>(screens.address);
    screen_->companionBehaviour = companion_;
  }
  gref<ScreenAreaComponent> area_;
  gref<MenuScreen> other_;
  gref<MenuCompanionBehaviour> companion_;
  gref<ValueAdjustScreen> screen_;
};

TEST_F(ValueAdjustTest, ConstructionAndStart) {
  EXPECT_EQ(screen_->screenScale.get(), SlotFloatValue(kVaDefaultScale));
  EXPECT_EQ(screen_->base.titleTextId.get(), 82) << "the base construction ran";
  Settings().valueX = 0.25f;
  screen_->base.startShown = true;
  StartNow(screen_.as<MenuScreen>());
  EXPECT_EQ(screen_->screenScale.get(), static_cast<float>(1.0 - 0.25f));
  EXPECT_EQ(screen_->scaleArgument.x, SlotFloatValue(kVaScaleArgument));
  EXPECT_EQ(screen_->scaleArgument.y, SlotFloatValue(kVaScaleArgument + 1));
  EXPECT_FALSE(static_cast<bool>(area_->changed)) << "the start does not apply the scale";
  EXPECT_EQ(Settings().valueX.get(), 0.25f);
}

// Each step tests its limit before it changes the scale: one step may pass the limit, the next
// does nothing; a NaN scale never steps. Every change reaches the companion, whose settings then
// reach the camera.
TEST_F(ValueAdjustTest, ScaleStepsAndLimits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float start;
    bool raise;
    bool applied;
  };
  const std::vector<Case> cases = {
      {0.52f, false, true}, {0.47f, false, false}, {0.5f, false, false}, {0.98f, true, true},
      {1.03f, true, false}, {1.0f, true, false},   {0.75f, true, true},  {0.75f, false, true},
      {nan, true, false},   {nan, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("{} {}", c.start, c.raise ? "raise" : "lower");
    screen_->screenScale = c.start;
    Settings().valueX = 0.125f;
    area_->changed = false;
    area_->size = 9.0f;
    const double step = c.raise ? SlotFloatValue(kVaRaiseStep) : -SlotFloatValue(kVaLowerStep);
    const float expected = c.applied ? static_cast<float>(c.start + step) : c.start;
    script().Call(c.raise ? fn::ValueAdjustScreen_StepItemForward
                          : fn::ValueAdjustScreen_StepItemBack,
                  screen_);
    if (std::isnan(c.start)) {
      EXPECT_TRUE(std::isnan(screen_->screenScale.get())) << name;
    } else {
      EXPECT_EQ(screen_->screenScale.get(), expected) << name;
    }
    EXPECT_EQ(static_cast<bool>(area_->changed), c.applied) << name;
    if (!c.applied) {
      EXPECT_EQ(Settings().valueX.get(), 0.125f) << name;
      continue;
    }
    // The companion wrote the size setting for the new scale; the camera got what it wrote.
    EXPECT_EQ(Settings().valueX.get(), static_cast<float>(1.0 - expected)) << name;
    EXPECT_EQ(area_->size.get(), Settings().valueX.get()) << name;
    EXPECT_EQ(area_->offsetX.get(), Settings().valueY.get()) << name;
    EXPECT_EQ(area_->offsetY.get(), Settings().valueZ.get()) << name;
    EXPECT_EQ(companion_->areaScale.x, expected) << name << ": the companion laid out";
    EXPECT_EQ(other_->areaScale.x, expected) << name << ": the companion's screens laid out";
  }
  EXPECT_TRUE(sounds_.empty()) << "no step plays a sound";
}

// Without a companion the step fails after the scale changed; nothing reaches the camera.
TEST_F(ValueAdjustTest, AMissingCompanionFailsTheStep) {
  screen_->screenScale = 0.75f;
  screen_->companionBehaviour = gref<MenuCompanionBehaviour>();
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::ValueAdjustScreen_StepItemBack, screen_); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(screen_->screenScale.get(), static_cast<float>(0.75f - SlotFloatValue(kVaLowerStep)));
  EXPECT_FALSE(static_cast<bool>(area_->changed));
}

// Confirm goes back with the back sound only; the selection buttons move nothing and play
// nothing, but still start the repeat lock-out.
TEST_F(ValueAdjustTest, ConfirmGoesBackAndTheSelectionButtonsDoNothing) {
  const gref<MenuScreen> screen = screen_.as<MenuScreen>();
  const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
  ShowNow(screen);
  screen->previous = previous;
  for (int32_t word : {kMenuNext, 0, kMenuPrevious}) {
    screen->direction = false;
    SetButtons(0, word);
    script().Call(fn::MenuScreen_HandleButtons, screen);
    EXPECT_EQ(screen->selection.get(), 0);
    EXPECT_EQ(static_cast<bool>(screen->direction), word != 0) << word;
  }
  EXPECT_TRUE(sounds_.empty());
  Press(screen, kMenuConfirm);
  EXPECT_FALSE(Active(screen));
  EXPECT_TRUE(Active(previous));
  EXPECT_EQ(sounds_, (std::vector<int32_t>{38}));
}

}  // namespace
}  // namespace game_test
