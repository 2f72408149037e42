// ToggleOptionItem and LevelChoiceItem: the two-choice toggle and its confirm's writes; the level
// texts by the unlocked count, the wrap over every level and the guarded scene load.
#include <string>
#include <vector>

#include "menus/items/items_fixture.h"
#include "menus/items/level_choice_item.h"
#include "menus/items/toggle_option_item.h"
#include "menus/press_start_behaviour.h"
#include "player/managed/exception.h"
#include "support/scene_load_recorder.h"

namespace game_test {
namespace {

// Drives two items that each keep a small number, the toggle's choice and the level's index,
// through prepare, step, apply and confirm. A step changes the number and refreshes the value text
// in one call, while a number written straight into the field needs Apply before the text follows.
// Confirms are judged by their effects: the toggle's by the ordered manager calls, the level's by
// the names of the scenes loaded. The unlocked count is the manager's counterA, so it is written
// before the item is asked for anything that depends on it.
class ChoiceItemsTest : public ItemsFixture {
 protected:
  // The scene loads asked for, by name (the registered level scenes note themselves).
  void RegisterLevels() {
    // The names come from the item's own constants, one per level, so a case can expect a load by
    // the same slot: index 2 is kLciSceneNames + 2.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kLevelCount; ++i) names.push_back(SlotText(kLciSceneNames + i));
    testing_support::RecordSceneLoads(eng().scenes(), loads_, names);
  }
  // The recorder adds to this list after RegisterLevels has returned, hence a member and not a
  // local; the confirm test clears it before each case.
  std::vector<std::string> loads_;
};

TEST_F(ChoiceItemsTest, TheToggleSwitchesOnEitherStepAndConfirmWritesTheChoice) {
  const auto item = MakeKind<ToggleOptionItem>("ToggleOptionItem", false);
  gref<MenuItem>(item.address)->hasValue = true;
  script().Call(fn::ToggleOptionItem_Prepare, item);
  EXPECT_EQ(ValueOf(item.address), Text(170)) << "the base's build shows the first choice";
  // A confirm without a step writes the scene's choice (0).
  EXPECT_EQ(ManagerCalls([&] { script().Call(fn::ToggleOptionItem_Activate, item); }),
            (std::vector<std::string>{"ClearFlag(8)", "SetSettingA(0)", "SetTimeLimit(300)"}));
  struct Case {
    bool forward;
    int32_t choice;
    std::vector<std::string> confirm;
  };
  // The cases run on one item and build on each other: the choice goes 0, -1, 0, -1. Forward and
  // back do the same flip, and the second choice is stored as -1, not 1.
  const std::vector<Case> cases = {
      {true, -1, {"SetFlag(8)", "SetSettingA(5)", "SetTimeLimit(300)"}},
      {false, 0, {"ClearFlag(8)", "SetSettingA(0)", "SetTimeLimit(300)"}},
      {false, -1, {"SetFlag(8)", "SetSettingA(5)", "SetTimeLimit(300)"}},
  };
  for (const Case& c : cases) {
    Virtual(item.address, c.forward ? kSlotItemStepForward : kSlotItemStepBack);
    EXPECT_EQ(item->choice.get(), c.choice);
    EXPECT_EQ(ValueOf(item.address), Text(c.choice != 0 ? 171 : 170));
    EXPECT_EQ(ManagerCalls([&] { script().Call(fn::ToggleOptionItem_Activate, item); }), c.confirm);
    EXPECT_EQ(Flag(8), c.choice != 0);
  }
  item->choice = 7;  // any other value is the second choice
  // Apply is called directly because a step would replace the 7 before it could be shown.
  script().Call(fn::ToggleOptionItem_Apply, item);
  EXPECT_EQ(ValueOf(item.address), Text(171));
  const auto again = StubSymbols([&] { script().Call(fn::ToggleOptionItem_Prepare, item); });
  EXPECT_EQ(Count(again, "LocalizedText::GetText"), 0u) << "a second start fetches no texts";
}

TEST_F(ChoiceItemsTest, LevelTextsFollowTheUnlockedCount) {
  const auto item = MakeKind<LevelChoiceItem>("LevelChoiceItem", false);
  item->base.hasValue = true;
  item->base.valueTextId = 46;
  script().Call(fn::LevelChoiceItem_Prepare, item);
  EXPECT_NE(item->base.background.raw, 0u) << "its start runs the base's build";
  const auto again = StubSymbols([&] { script().Call(fn::LevelChoiceItem_Prepare, item); });
  EXPECT_EQ(Count(again, "LocalizedText::GetText"), 0u) << "a second start fetches no text";
  const std::string title = Text(114), sep = SlotText(kMiDefaultValueText);
  const std::string locked = SlotText(kLciLockedPrefix);
  struct Case {
    int32_t unlocked, index;
    std::string shown;
  };
  // The index counts from 0 and the text from 1, and a level is open when its index is below the
  // count. With 3 unlocked, index 2 shows the title with "3" and index 3 the locked prefix with
  // "4".
  const std::vector<Case> cases = {{3, 0, title + sep + "1"}, {3, 2, title + sep + "3"},
                                   {3, 3, locked + "4"},      {0, 0, locked + "1"},
                                   {0, 14, locked + "15"},    {15, 14, title + sep + "15"}};
  for (const Case& c : cases) {
    Manager()->settings.counterA = c.unlocked;
    item->index = c.index;
    script().Call(fn::LevelChoiceItem_Apply, item);
    EXPECT_EQ(ValueOf(item.address), c.shown) << c.unlocked << " " << c.index;
    EXPECT_EQ(script().Call<bool>(fn::LevelChoiceItem_IsUnlocked, item), c.index < c.unlocked);
  }
  // The steps wrap over all fifteen levels, locked ones included.
  Manager()->settings.counterA = 3;
  // With 3 unlocked, the wrap from 14 to 0 goes from a locked level to an open one, so the text
  // has to change its form as well as its number. The step from 4 to 3 afterwards covers the way
  // back without a wrap.
  item->index = 14;
  script().Call(fn::LevelChoiceItem_StepForward, item);
  EXPECT_EQ(item->index.get(), 0);
  EXPECT_EQ(ValueOf(item.address), title + sep + "1");
  script().Call(fn::LevelChoiceItem_StepBack, item);
  EXPECT_EQ(item->index.get(), 14);
  EXPECT_EQ(ValueOf(item.address), locked + "15");
  EXPECT_EQ(Shown(item.address), locked + "15") << "shown at once";
  item->index = 4;
  script().Call(fn::LevelChoiceItem_StepBack, item);
  EXPECT_EQ(item->index.get(), 3);
}

TEST_F(ChoiceItemsTest, ConfirmLoadsAnUnlockedLevelUnlessInputIsSuspended) {
  RegisterLevels();
  const auto item = MakeKind<LevelChoiceItem>("LevelChoiceItem");
  bool suspended = false;
  // The redirect reads the local by reference, so each case switches the suspension by assigning
  // it, without redirecting again.
  Redirect(fn::PressStartBehaviour_IsInputSuspended, [&] { return suspended; });
  struct Case {
    int32_t unlocked, index;
    bool suspended;
    std::vector<std::string> loads;
  };
  // The second and third cases differ only in the suspension, so it alone accounts for the missing
  // load. The first and last are locked: 3 is not below 3, nor 0 below 0.
  const std::vector<Case> cases = {
      {3, 3, false, {}}, {3, 2, true, {}}, {3, 2, false, {SlotText(kLciSceneNames + 2)}},
      {0, 0, false, {}}};
  for (const Case& c : cases) {
    loads_.clear();
    Manager()->settings.counterA = c.unlocked;
    item->index = c.index;
    suspended = c.suspended;
    script().Call(fn::LevelChoiceItem_Activate, item);
    // The frame gives a requested load the chance to run before the list is read; without it an
    // empty list would not show that nothing was asked for.
    Step();
    EXPECT_EQ(loads_, c.loads) << c.unlocked << " " << c.index << " " << c.suspended;
  }
  // A count of 20 lets index 15 pass the unlocked test (15 < 20), so the call is not turned away
  // as a locked level and raises on an index beyond the last level, 14.
  Manager()->settings.counterA = 20;
  item->index = 15;  // only scene data can put it there
  EXPECT_THROW(script().Call(fn::LevelChoiceItem_Activate, item), managed::ManagedException);
}

}  // namespace
}  // namespace game_test
