// MenuScreen's set-up: the title it makes from the text resource when it has none, and the three
// removals (adjacent flagged items, missing entries for removal B, nothing flagged).
#include <string>
#include <vector>

#include "hud/localized_text.h"
#include "menus/menu_fixture.h"
#include "player/engine/text.h"

namespace game_test {
namespace {

using MenuScreenSetUpTest = MenuFixture;

TEST_F(MenuScreenSetUpTest, Prunes) {
  struct Case {
    const char* name;
    void (*flag)(gref<MenuItem>);
    script::Fn<void(gref<MenuScreen>)> prune;
    std::vector<int32_t> flagged;  // items flagged (or, for B with missing, destroyed)
    bool destroy;                  // destroy the flagged items instead of flagging them
    std::vector<int32_t> kept;
  };
  const std::vector<Case> cases = {
      {"C removes two adjacent items", [](gref<MenuItem> i) { i->removeFlagC = true; },
       fn::MenuScreen_PruneItemsFlagC, {1, 2}, false, {0, 3}},
      {"A by its flag", [](gref<MenuItem> i) { i->removeFlagA = true; },
       fn::MenuScreen_PruneItemsFlagA, {0}, false, {1, 2, 3}},
      {"B by its flag", [](gref<MenuItem> i) { i->removeFlagB = true; },
       fn::MenuScreen_PruneItemsFlagB, {3}, false, {0, 1, 2}},
      {"B removes the first two entries when missing", nullptr, fn::MenuScreen_PruneItemsFlagB,
       {0, 1}, true, {2, 3}},
      {"C keeps missing entries", nullptr, fn::MenuScreen_PruneItemsFlagC, {0}, true,
       {0, 1, 2, 3}},
      {"nothing flagged", nullptr, fn::MenuScreen_PruneItemsFlagC, {}, false, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    const gref<MenuScreen> screen = MakeScreen(c.name, 4);
    std::vector<uint32_t> items;
    for (int32_t i = 0; i < 4; ++i) items.push_back(ItemOf(screen, i).address);
    engine::GameObject* parent = MakeObject(std::string(c.name) + "-parent");
    for (uint32_t item : items) {
      eng().scene().SetParent(eng().scene().FindGameObject(item)->transform, parent->transform);
    }
    for (int32_t i : c.flagged) {
      if (c.destroy) {
        eng().scene().Destroy(items[i]);
      } else {
        c.flag(gref<MenuItem>(items[i]));
      }
    }
    Step();
    script().Call(c.prune, screen);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < managed::ListCount(screen->items.get()); ++i) {
      const uint32_t item = managed::ListGet(screen->items.get(), i);
      for (int32_t k = 0; k < 4; ++k) {
        if (items[k] == item) kept.push_back(k);
      }
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    if (!c.destroy) {
      for (int32_t i : c.flagged) {
        EXPECT_EQ(eng().scene().FindGameObject(items[i])->transform->parent, nullptr)
            << c.name << ": detached";
      }
    }
  }
}

// A screen without a title gets one from the text resource: under the screen, named, at the view
// point, with the title text; a second set-up makes none; id 82 gives no text.
TEST_F(MenuScreenSetUpTest, TheTitleIsMadeOnce) {
  const gref<MenuScreen> screen = MakeScreen("screen", 1);
  screen->titleTextId = 7;
  script().Call(fn::MenuScreen_SetUp, screen);
  const uint32_t title = screen->titleObject.raw;
  ASSERT_NE(title, 0u);
  engine::GameObject* go = eng().scene().FindGameObject(title);
  EXPECT_EQ(go->transform->parent, eng().scene().FindGameObject(screen.address)->transform);
  EXPECT_EQ(go->name, SlotText(kScrTitleName));
  const engine::Vec3 at = eng().render().ViewportToWorldPoint(
      camera_, {SlotFloatValue(kScrTitleX), SlotFloatValue(kScrTitleY),
                SlotFloatValue(kScrTitleDistance)});
  EXPECT_NEAR(eng().scene().WorldPosition(go->transform).y, at.y, 1e-4);
  std::string text;
  for (engine::Component* c : go->components) {
    if (auto* t = dynamic_cast<engine::TextMesh*>(c)) text = t->text;
  }
  EXPECT_EQ(text, script().ReadString(
                      script().Call<StringRef>(fn::LocalizedText_GetText, 7).address));
  script().Call(fn::MenuScreen_SetUp, screen);
  EXPECT_EQ(screen->titleObject.raw, title);
  const gref<MenuScreen> untitled = MakeScreen("untitled", 1);
  script().Call(fn::MenuScreen_SetUp, untitled);
  EXPECT_EQ(script().Call<StringRef>(fn::MenuScreen_GetTitleText, untitled).address, 0u);
}

}  // namespace
}  // namespace game_test
