// SceneSelectItem: the kinds that bind a scene choice and the index each selects, the two locked
// kinds (all twenty presets, the extra scene byte) with their hints, and a lock that lifts only
// when the item's value is applied again.
#include <string>
#include <vector>

#include "menus/items/items_fixture.h"
#include "menus/items/scene_select_item.h"

namespace game_test {
namespace {

// Checks which scene index each kind of SceneSelectItem selects and when kinds 1 and 2 are locked.
// Bound makes an item, sets its kind and binds its action; the tests then activate, prepare or
// apply it and read the base item's fields. The lock comes from the manager's settings, so a test
// sets those before the item is prepared, and a later change needs another apply.
class SceneSelectItemTest : public ItemsFixture {
 protected:
  // The kind has to be set before BindAction, which uses it to decide whether an action is bound.
  // The call is made by hand because the item sits on an inactive object.
  gref<SceneSelectItem> Bound(int32_t kind, bool with_background = true) {
    const auto item = MakeKind<SceneSelectItem>("SceneSelectItem", with_background);
    item->kind = kind;
    script().Call(fn::SceneSelectItem_BindAction, item);  // as its wake-up does
    return item;
  }
  gref<MenuItem> Base(gref<SceneSelectItem> item) { return gref<MenuItem>(item.address); }
};

TEST_F(SceneSelectItemTest, EachKindSelectsItsSceneIndex) {
  // -1 and 6 lie just outside the bound range 0 to 5: they get no action, and activating them must
  // still run through without a manager call.
  for (int32_t kind : {-1, 0, 1, 2, 3, 4, 5, 6}) {
    const auto item = Bound(kind);
    const bool bound = kind >= 0 && kind <= 5;
    EXPECT_EQ(item->action.raw != 0u, bound) << kind;
    const auto calls = ManagerCalls([&] { Virtual(item.address, kSlotItemActivate); });
    if (bound) {
      EXPECT_EQ(calls, (std::vector<std::string>{"SetSceneIndex(" + std::to_string(kind) + ")"}));
    } else {
      EXPECT_TRUE(calls.empty()) << kind;
    }
  }
}

TEST_F(SceneSelectItemTest, TheEarnedKindsLockByTheManagersData) {
  struct Case {
    int32_t kind;
    int32_t preset_bits;
    uint8_t extra;
    bool locked;
    int32_t hint;
  };
  // 0x7FFFF has bits 0 to 18 set, one preset short of the twenty in 0xFFFFF, so kind 1 stays
  // locked. Kind 2 looks at the extra byte instead and opens at exactly 1: with 2 it is still
  // locked, even with all presets done.
  const std::vector<Case> cases = {
      {1, 0x7FFFF, 1, true, 168},  {1, 0xFFFFF, 0, false, 0}, {2, 0xFFFFF, 2, true, 169},
      {2, 0, 1, false, 0},         {2, 0, 0, true, 169},      {0, 0, 0, false, 0},
      {5, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    Manager()->settings.unlockBits = c.preset_bits;
    Manager()->settings.unlockC.raw = c.extra;
    const auto item = Bound(c.kind, false);
    Base(item)->labelTextId = 2;
    Base(item)->noBackground = true;  // the item makes its background all the same
    script().Call(fn::MenuItem_Prepare, Base(item));
    ASSERT_NE(Base(item)->background.raw, 0u);
    EXPECT_EQ(static_cast<bool>(Base(item)->disabled), c.locked) << c.kind << " " << c.extra;
    EXPECT_EQ(static_cast<bool>(Base(item)->hasValue), c.locked);
    // The hint is compared for locked items alone; the 0 in the open rows is a filler.
    if (c.locked) {
      EXPECT_EQ(Base(item)->valueTextId.get(), c.hint);
      EXPECT_NE(Base(item)->valueText.raw, 0u) << "the hint has a value line";
    }
  }
}

TEST_F(SceneSelectItemTest, ALockLiftsOnlyWhenTheValueIsAppliedAgain) {
  Manager()->settings.unlockBits = 0;
  const auto item = Bound(1, false);
  Base(item)->labelTextId = 2;
  script().Call(fn::MenuItem_Prepare, Base(item));
  ASSERT_TRUE(static_cast<bool>(Base(item)->disabled));
  // Taken while the item is still locked, so that the same text object can be looked up after the
  // lock has lifted.
  const uint32_t value_line = Base(item)->valueText.raw;
  ASSERT_NE(value_line, 0u);
  script().Call(fn::MenuItem_ShowHighlight, Base(item));
  Manager()->settings.unlockBits = 0xFFFFF;
  EXPECT_TRUE(static_cast<bool>(Base(item)->disabled)) << "no cached state, but no new test yet";
  // Goes through the class table, so the item's own apply runs. It tests the manager's bits again
  // and clears both the disabled and the value flag.
  Virtual(item.address, kSlotItemApply);
  EXPECT_FALSE(static_cast<bool>(Base(item)->disabled));
  EXPECT_FALSE(static_cast<bool>(Base(item)->hasValue));
  EXPECT_FALSE(eng().scene().FindGameObject(value_line)->active_self) << "its hint is hidden";
  EXPECT_EQ(Base(item)->valueTextId.get(), 168) << "the open item keeps the id it had";
}

}  // namespace
}  // namespace game_test
