// The indexed-text item prepared as a screen's set-up prepares it: the class's table of value
// text ids, filled at the first preparation for every item, turns the scene's index into the
// value text shown; an index outside the table ends the build before the value text exists. The
// item always brings a background of the alternate style; one placed with a background builds
// nothing and keeps "no text".
#include <string>
#include <vector>

#include "menus/items/blank_item.h"
#include "menus/items/indexed_text_item.h"
#include "menus/items/items_fixture.h"

namespace game_test {
namespace {

class IndexedTextItemTest : public ItemsFixture {
 protected:
  gref<IndexedTextItem> MakeIndexed(int32_t index, bool scene_background = false) {
    const auto item = MakeKind<IndexedTextItem>("IndexedTextItem", scene_background);
    item->textIndex = index;
    item->base.hasValue = true;
    item->base.labelTextId = 5;
    return item;
  }
  // The class's table, the class initialised first.
  gref<IndexedTextItemStatics> Table() {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassIndexedTextItem));
    return gref<IndexedTextItemStatics>(managed::StaticFields(Slot(kClassIndexedTextItem)));
  }
};

TEST_F(IndexedTextItemTest, TheIndexPicksTheValueText) {
  struct Case {
    int32_t index;
    int32_t text_id;  // -1: the index is outside the table
  };
  const std::vector<Case> cases = {{0, 1}, {1, 0}, {5, 5}, {8, 8}, {9, -1}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const auto item = MakeIndexed(c.index);
    if (c.text_id < 0) {
      EXPECT_EQ(RaisedKind([&] { Virtual(item.address, kSlotItemPrepare); }),
                managed::ExceptionKind::kIndexOutOfRange);
      EXPECT_EQ(item->base.valueTextId.get(), 82) << "left as it was";
      EXPECT_NE(item->base.labelText.raw.get(), 0u) << "the label texts come before the value";
      EXPECT_EQ(item->base.valueText.raw.get(), 0u) << "the build ended before the value text";
      continue;
    }
    Virtual(item.address, kSlotItemPrepare);
    EXPECT_EQ(item->base.valueTextId.get(), c.text_id);
    EXPECT_EQ(Shown(item.address), Text(c.text_id));
  }
}

// The class initialisation makes nine zeros; the first preparation fills them, once for every
// item of the program: a later preparation finds the table as it was left.
TEST_F(IndexedTextItemTest, TheTableIsFilledOnce) {
  const auto first = MakeIndexed(3);
  const auto second = MakeIndexed(3);
  ASSERT_EQ(Table()->ValueTextIds.get()->length(), 9u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(Table()->ValueTextIds.get()->at(i), 0);
  EXPECT_FALSE(static_cast<bool>(Table()->valueTextIdsFilled));
  Virtual(first.address, kSlotItemPrepare);
  std::vector<int32_t> ids;
  for (uint32_t i = 0; i < 9; ++i) ids.push_back(Table()->ValueTextIds.get()->at(i));
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 0, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(static_cast<bool>(Table()->valueTextIdsFilled));
  Table()->ValueTextIds.get()->set(3, 12);
  Virtual(second.address, kSlotItemPrepare);
  EXPECT_EQ(second->base.valueTextId.get(), 12);
  EXPECT_EQ(Table()->ValueTextIds.get()->at(3), 12);
}

// Its look: always a background (the alternate style's), also with noBackground set, and the
// height left alone; a background from the scene: nothing built, no text id taken.
TEST_F(IndexedTextItemTest, ItsLookAndASceneBackground) {
  const auto item = MakeIndexed(2);
  item->base.noBackground = true;
  item->base.viewY = 0.7f;
  Virtual(item.address, kSlotItemPrepare);
  ASSERT_NE(item->base.background.raw.get(), 0u);
  EXPECT_EQ(BackgroundRenderer(gref<MenuItem>(item.address))->materials.front()->name,
            "MenuItemAltBackground Material");
  EXPECT_EQ(Shown(item.address), Text(2));
  EXPECT_EQ(item->base.viewY.get(), 0.7f);
  const float factor = SlotFloatValue(kItiStyle + 3);
  EXPECT_EQ(item->base.focusScale.x.get(), SlotFloatValue(kItiStyle));
  EXPECT_EQ(item->base.baseScale.y.get(), SlotFloatValue(kItiStyle + 1) * factor);
  EXPECT_EQ(item->base.labelOffset.x.get(), SlotFloatValue(kItiStyle + 4));
  EXPECT_EQ(item->base.valueOffset.y.get(), SlotFloatValue(kItiStyle + 7));

  const auto placed = MakeIndexed(2, true);
  const uint32_t background = placed->base.background.raw;
  Virtual(placed.address, kSlotItemPrepare);
  EXPECT_EQ(placed->base.background.raw.get(), background);
  EXPECT_EQ(placed->base.labelText.raw.get(), 0u);
  EXPECT_EQ(placed->base.valueTextId.get(), 82);
  EXPECT_TRUE(static_cast<bool>(Table()->valueTextIdsFilled));
}

// Confirm, the steps and the empty actions: the kinds' own empty confirm actions leave the item
// and the game as they were, and the screen opens the target.
TEST_F(IndexedTextItemTest, TheEmptyConfirmActions) {
  struct Case {
    const char* cls;
    uint32_t action;
  };
  const Case cases[] = {{"IndexedTextItem", fn::IndexedTextItem_Activate.address},
                        {"BlankItem", fn::BlankItem_Activate.address}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const gref<MenuScreen> from = MakeScreen(std::string(c.cls) + "-from", 0);
    const gref<MenuScreen> to = MakeScreen(std::string(c.cls) + "-to", 1);
    const auto item = MakeKind<MenuItem>(c.cls);
    managed::ListAdd(from->items.get(), item.address);
    item->targetScreen = to;
    from->shown = true;
    EXPECT_EQ(managed::VirtualTarget(item.address, kSlotItemActivate), c.action);
    const int32_t flags = Manager()->flags;
    script().Call(fn::MenuScreen_Confirm, from);
    EXPECT_EQ(Manager()->flags.get(), flags);
    EXPECT_TRUE(static_cast<bool>(to->shown));
  }
}

}  // namespace
}  // namespace game_test
