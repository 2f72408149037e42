// The flag toggle, the global action and the four scene-load entries confirmed on a real screen:
// the toggle's flag and human count by its choice, the action run before the screen opens the
// target, and each scene-load entry's game state set before its scene loads at the end of the
// frame (the scene's own start reads it); a disabled entry loads nothing.
#include <string>
#include <vector>

#include "menus/items/flag_toggle_item.h"
#include "menus/items/global_action_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/scene_load_item_a.h"
#include "menus/items/scene_load_item_b.h"
#include "menus/items/scene_load_item_c.h"
#include "menus/items/scene_load_item_d.h"

namespace game_test {
namespace {

// Each test puts one item on a shown screen, confirms it through MenuScreen_Confirm and compares
// what the manager, the recorded calls or the recorded loads then hold. Confirm acts on whichever
// screen OnScreen made last, so OnScreen must come first. The looping tests call it once per case
// for a fresh screen, but they share one manager and so set its fields again before confirming.
class ToggleAndSceneItemsTest : public ItemsFixture {
 protected:
  // A shown screen whose one entry is an item of the class.
  template <typename T>
  gref<T> OnScreen(const char* cls) {
    // Made without entries, so the item added below is the only one and the confirm lands on it.
    screen_ = MakeScreen(std::string(cls) + "-screen", 0);
    screen_->shown = true;
    const auto item = MakeKind<T>(cls);
    managed::ListAdd(screen_->items.get(), item.address);
    return item;
  }
  void Confirm() { script().Call(fn::MenuScreen_Confirm, screen_); }
  gref<MenuScreen> screen_;
};

TEST_F(ToggleAndSceneItemsTest, TheFlagToggleByItsChoice) {
  struct Case {
    const char* name;
    int32_t choice, confirms;
    int32_t flags_before, flags_after, humans_after;
  };
  // The toggle works on bit 0x100 and leaves the other bits: choice 0 clears it (0x108 to 0x008),
  // another choice sets it (0x00A to 0x10A). The -1 case shows that the test is against 0, not for
  // 1.
  const std::vector<Case> cases = {
      {"choice 0 twice: clear, humans 1", 0, 2, 0x108, 0x008, 1},
      {"choice 0 on a clear flag still sets humans 1", 0, 1, 0x002, 0x002, 1},
      {"choice 1 sets the flag only", 1, 1, 0x00A, 0x10A, 3},
      {"choice -1 sets the flag only", -1, 1, 0x000, 0x100, 3},
      {"choice 1 on a set flag", 1, 2, 0x180, 0x180, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = OnScreen<FlagToggleItem>("FlagToggleItem");
    item->choice = c.choice;
    Manager()->flags = c.flags_before;
    // Starts at 3, unlike the 1 that choice 0 stores, so a 3 afterwards means the count was left
    // alone.
    script().Call(fn::CentralManager_SetHumanPlayers, Manager(), 3);
    // The first case's two confirms tell storing from flipping: a flip would go from 0x108 to
    // 0x008 and back to 0x108.
    for (int i = 0; i < c.confirms; ++i) Confirm();
    EXPECT_EQ(Manager()->flags.get(), c.flags_after);
    EXPECT_EQ(Manager()->humanPlayerCount.get(), c.humans_after);
    EXPECT_EQ(item->choice.get(), c.choice);
  }
}

TEST_F(ToggleAndSceneItemsTest, TheGlobalActionRunsBeforeTheTargetOpens) {
  const auto item = OnScreen<GlobalActionItem>("GlobalActionItem");
  const gref<MenuScreen> target = MakeScreen("target", 1);
  item->base.targetScreen = target;
  // The confirm runs inside this call, so the target must already be linked to the item.
  const std::vector<std::string> symbols = StubSymbols([&] { Confirm(); });
  const auto at = [&](const std::string& s) {
    // The first occurrence counts; a name that was not recorded gives symbols.size(), which ranks
    // after every recorded one.
    return std::find(symbols.begin(), symbols.end(), s) - symbols.begin();
  };
  ASSERT_EQ(Count(symbols, "ExternalMenuAction::Run"), 1u);
  EXPECT_LT(at("ExternalMenuAction::Run"), at("UnityEngine.GameObject::SetActive"));
  EXPECT_TRUE(static_cast<bool>(target->shown));
  EXPECT_EQ(target->previous.get().address, screen_.address);
  EXPECT_EQ(item->base.targetScreen.get().address, target.address) << "the item keeps its target";
}

TEST_F(ToggleAndSceneItemsTest, EachSceneLoadEntryItsStateThenItsScene) {
  struct Case {
    const char* cls;
    int32_t state;
    uint32_t scene;
  };
  // Two entries share state 2 and two share state 4, so only the scene name tells which entry ran.
  const std::vector<Case> cases = {{"SceneLoadItemA", 2, kSliaScene},
                                   {"SceneLoadItemB", 4, kSlibScene},
                                   {"SceneLoadItemC", 4, kSlicScene},
                                   {"SceneLoadItemD", 2, kSlidScene}};
  std::vector<std::string> names;
  std::vector<std::string> loads;
  for (const Case& c : cases) names.push_back(SlotText(c.scene));
  for (const std::string& name : names) {
    // The loaders are registered by name, so with equal names one entry's load could pass for
    // another's.
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << "the four names differ";
    // The state is read when the loader runs, not when the entry is confirmed, so the text holds
    // what the scene would find. The loader keeps a reference to loads and must not run after this
    // test ends.
    eng().scenes().RegisterScene(name, [this, name, &loads](engine::Engine&) {
      loads.push_back(name + " in state " + std::to_string(Manager()->gameState.get()));
    });
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    loads.clear();
    // 0 is no case's state, so a value left by the case before cannot pass for this one's.
    Manager()->gameState = 0;
    const auto item = OnScreen<MenuItem>(c.cls);
    item->disabled = true;
    Confirm();
    // A load would only come at the end of the frame, so without this step the empty list would
    // prove nothing.
    Step();
    EXPECT_TRUE(loads.empty()) << "a disabled entry is not activated";
    EXPECT_EQ(Manager()->gameState.get(), 0);
    item->disabled = false;
    // Drops anything noted so far, so the 28 below comes from the enabled confirm alone.
    sounds_.clear();
    Confirm();
    EXPECT_EQ(Manager()->gameState.get(), c.state) << "set before the load";
    EXPECT_EQ(sounds_, std::vector<int32_t>{28}) << "the screen's confirm sound only";
    EXPECT_TRUE(static_cast<bool>(screen_->shown)) << "the entry itself hides nothing";
    EXPECT_TRUE(loads.empty()) << "the load waits for the end of the frame";
    Step();
    EXPECT_EQ(loads, std::vector<std::string>{SlotText(c.scene) + " in state " +
                                              std::to_string(c.state)});
  }
}

}  // namespace
}  // namespace game_test
