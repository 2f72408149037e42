// The alternate-style item prepared as a screen's set-up prepares it: with a background from the
// scene it keeps the scene's look; without one it takes its own scales, offsets and height and,
// unless told to have none, a copy of its own background prefab with its texts under it. The
// plain item is the base item with an empty confirm action of its own.
#include <string>
#include <vector>

#include "engine_stubs.h"
#include "menus/items/alt_style_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/plain_item.h"

namespace game_test {
namespace {

class AltStyleItemTest : public ItemsFixture {
 protected:
  std::vector<float> Look(gref<MenuItem> item) {
    return {item->focusScale.x, item->focusScale.y,  item->focusScale.z,  item->baseScale.x,
            item->baseScale.y,  item->baseScale.z,   item->labelOffset.x, item->labelOffset.y,
            item->valueOffset.x, item->valueOffset.y, item->viewY};
  }
  // The look the kind's constants give: focus scale, the base scale as focus x factor, the label
  // and value offsets, the height.
  std::vector<float> OwnLook() {
    const float factor = SlotFloatValue(kAsiStyle + 3);
    std::vector<float> look;
    for (uint32_t i = 0; i < 3; ++i) look.push_back(SlotFloatValue(kAsiStyle + i));
    for (uint32_t i = 0; i < 3; ++i) look.push_back(SlotFloatValue(kAsiStyle + i) * factor);
    for (uint32_t i = 4; i < 8; ++i) look.push_back(SlotFloatValue(kAsiStyle + i));
    look.push_back(SlotFloatValue(kAsiViewY));
    return look;
  }
  std::string MaterialName(gref<MenuItem> item) {
    return BackgroundRenderer(item)->materials.front()->name;
  }
};

TEST_F(AltStyleItemTest, PreparedWithAndWithoutASceneBackground) {
  struct Case {
    const char* name;
    bool scene_background, no_background;
    bool own_look, background, texts;
  };
  const std::vector<Case> cases = {
      {"a scene background keeps the scene's look", true, false, false, true, false},
      {"no background asked: own look, no background, no texts", false, true, true, false, false},
      {"no scene background: own look, own background, texts", false, false, true, true, true},
  };
  const std::vector<float> scene_look = {3, 2, 1, 1.5f, 1, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.9f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = MakeKind<AltStyleItem>("AltStyleItem", c.scene_background);
    const gref<MenuItem> base(item.address);
    base->noBackground = c.no_background;
    base->labelTextId = 5;
    base->focusScale = Vector3{3, 2, 1};
    base->baseScale = Vector3{1.5f, 1, 0.5f};
    base->labelOffset = unity::Vector2{0.1f, 0.2f};
    base->valueOffset = unity::Vector2{0.3f, 0.4f};
    base->viewY = 0.9f;
    const uint32_t scene_background = base->background.raw;
    Virtual(item.address, kSlotItemPrepare);
    EXPECT_EQ(Look(base), c.own_look ? OwnLook() : scene_look);
    EXPECT_EQ(base->background.raw != 0, c.background);
    EXPECT_EQ(base->labelText.raw != 0, c.texts);
    if (c.background && !c.scene_background) {
      EXPECT_EQ(MaterialName(base), "MenuItemAltBackground Material");
    }
    if (c.scene_background) {
      EXPECT_EQ(base->background.raw.get(), scene_background);
    }
  }
  // The kind's look differs from the base item's in every part, its height among them.
  const gref<MenuItem> plain = MakeItem("base", false);
  script().Call(fn::MenuItem_ApplyDefaultStyle, plain);
  EXPECT_EQ(plain->viewY.get(), SlotFloatValue(kMiViewY));
  EXPECT_EQ(MaterialName(plain), "MenuItemBackground Material");
  const std::vector<float> base_look = Look(plain);
  const std::vector<float> own = OwnLook();
  for (size_t i = 0; i < own.size(); ++i) EXPECT_NE(base_look[i], own[i]) << i;
}

// A background copy that is not a game object raises the invalid cast with the whole look
// written and no background kept.
TEST_F(AltStyleItemTest, ABackgroundThatIsNoGameObjectRaisesAfterTheLook) {
  const auto item = MakeKind<AltStyleItem>("AltStyleItem", false);
  const uint32_t material = AddRenderer(MakeObject("other"))->materials.front()->wrapper;
  script().BindStub(stub::Object_Instantiate, [material](uint32_t) { return material; });
  EXPECT_EQ(RaisedKind([&] { Virtual(item.address, kSlotItemApplyDefaultStyle); }),
            managed::ExceptionKind::kInvalidCast);
  EXPECT_EQ(Look(gref<MenuItem>(item.address)), OwnLook());
  EXPECT_EQ(gref<MenuItem>(item.address)->background.raw.get(), 0u);
}

// Confirm on a plain item runs its own empty action, and the screen goes on to open the target.
TEST_F(AltStyleItemTest, APlainItemConfirmsLikeTheBaseItem) {
  const gref<MenuScreen> from = MakeScreen("from", 0);
  const gref<MenuScreen> to = MakeScreen("to", 1);
  const auto item = MakeKind<PlainItem>("PlainItem");
  managed::ListAdd(from->items.get(), item.address);
  const gref<MenuItem> base(item.address);
  base->targetScreen = to;
  from->shown = true;
  EXPECT_EQ(managed::VirtualTarget(item.address, kSlotItemActivate), fn::PlainItem_Activate.address);
  script().Call(fn::MenuScreen_Confirm, from);
  EXPECT_EQ(sounds_, std::vector<int32_t>{28});
  EXPECT_TRUE(static_cast<bool>(to->shown));
  EXPECT_EQ(to->previous.get().address, from.address);
}

}  // namespace
}  // namespace game_test
