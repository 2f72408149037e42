// The game set-up screen: every item applied and refreshed in each pass of the window layout and
// after each step, the confirm that chains into the next screen for a human-count item with no
// computer player left, and the back that loads the menus' scene.
#include <string>
#include <vector>

#include "menus/items/player_count_base_item.h"
#include "menus/screens/game_setup_screen.h"
#include "menus/screens/screens_fixture.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

class GameSetupScreenTest : public ScreensFixture {
 protected:
  // Notes each item's apply, text refresh and move by the item's index in `screen`.
  void NoteItemOperations(gref<MenuScreen> screen) {
    const auto index = [this, screen](uint32_t item) {
      for (int32_t i = 0; i < managed::ListCount(screen->items.get()); ++i) {
        if (managed::ListGet(screen->items.get(), i) == item) return std::to_string(i);
      }
      return std::string("?");
    };
    Redirect(fn::MenuItem_Apply, [this, index](uint32_t item) { Note("A" + index(item)); });
    Redirect(fn::MenuItem_RefreshTexts, [this, index](uint32_t item) { Note("R" + index(item)); });
    Redirect(fn::MenuItem_MoveTo, [this, index](uint32_t item, unity::Vector2, unity::Vector2,
                                                unity::Vector2, unity::Vector2) {
      Note("M" + index(item));
    });
  }
  gref<PlayerCountBaseItemStatics> Counts() {
    return gref<PlayerCountBaseItemStatics>(
        managed::StaticFields(Slot(kClassPlayerCountBaseItem)));
  }
  // A player count item in place of item i of the screen.
  gref<PlayerCountBaseItem> CountItem(gref<MenuScreen> screen, int32_t i, int32_t kind) {
    const gref<PlayerCountBaseItem> item(
        AddBehaviour(MakeObject("count" + std::to_string(i), false), "PlayerCountItem"));
    item->countKind = kind;
    script().Call(fn::PlayerCountBaseItem_SeedCounts, item);  // as the item wakes up
    managed::ListSet(screen->items.get(), i, item.address);
    return item;
  }
};

// Three slots: in each pass every item is applied and refreshed in list order, after the slot's
// item took its focus and before it moves; the carousel starts at the selection.
TEST_F(GameSetupScreenTest, EachLayoutPassRefreshesEveryItem) {
  const gref<MenuScreen> screen = MakeScreenOf("GameSetupScreen", "setup", 3);
  ShowNow(screen);
  screen->selection = 1;
  NoteItemOperations(screen);
  script().Call(fn::MenuScreen_Show, screen);
  const std::vector<std::string> all = {"A0", "R0", "A1", "R1", "A2", "R2"};
  std::vector<std::string> expected;
  for (const char* move : {"M1", "M2", "M0"}) {
    expected.insert(expected.end(), all.begin(), all.end());
    expected.push_back(move);
  }
  EXPECT_EQ(calls_, expected);
  EXPECT_EQ(screen->current.get(), 1);
  calls_.clear();
  script().Call(fn::MenuScreen_Hide, screen);
  EXPECT_TRUE(calls_.empty()) << "a hidden screen's layout does nothing";
}

// One item and one slot: one pass; no item: nothing, not even a refresh.
TEST_F(GameSetupScreenTest, OneItemOnePassAndAnEmptyScreenNone) {
  const gref<MenuScreen> one = MakeScreenOf("GameSetupScreen", "one", 1);
  const gref<MenuScreen> empty = MakeScreenOf("GameSetupScreen", "empty", 0);
  NoteItemOperations(one);
  for (gref<MenuScreen> screen : {one, empty}) {
    ShowNow(screen);
    script().Call(fn::GameSetupScreen_LayoutWindow, screen.as<GameSetupScreen>(), screen->areaSize,
                  screen->areaScale, screen->areaOffset);
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"A0", "R0", "M0"}));
}

// A step runs the item's own step (when it has a value), sound 30, then one refresh of all.
TEST_F(GameSetupScreenTest, AStepRefreshesEveryItemOnce) {
  for (bool has_value : {false, true}) {
    const gref<MenuScreen> screen = MakeScreenOf("GameSetupScreen", "setup", 2);
    screen->current = 1;
    ItemOf(screen, 1)->hasValue = has_value;
    NoteItemOperations(screen);
    Redirect(fn::MenuItem_StepForward, [this](uint32_t) { Note("Step"); });
    Redirect(fn::MenuItem_StepBack, [this](uint32_t) { Note("Back"); });
    for (const bool forward : {true, false}) {
      calls_.clear();
      sounds_.clear();
      script().Call(forward ? fn::GameSetupScreen_StepItemForward : fn::GameSetupScreen_StepItemBack,
                    screen.as<GameSetupScreen>());
      std::vector<std::string> expected = {"A0", "R0", "A1", "R1"};
      if (has_value) expected.insert(expected.begin(), forward ? "Step" : "Back");
      EXPECT_EQ(calls_, expected) << has_value << forward;
      EXPECT_EQ(sounds_, (std::vector<int32_t>{30}));
    }
  }
}

// Confirm opens the target, plays 28 and runs the item's action; a human-count item whose action
// left no computer player confirms the target's current item at once.
TEST_F(GameSetupScreenTest, ConfirmAndTheChainedConfirm) {
  struct Case {
    const char* name;
    int32_t kind;  // 0 a plain item
    int32_t humans;
    int32_t computers;
    bool disabled;
    bool chained;
  };
  const std::vector<Case> cases = {
      {"humans 4: no computer left", 1, 4, 1, false, true},
      {"humans 3: one computer left", 1, 3, 0, false, false},
      {"computers 0 on the computer item", 2, 4, 0, false, false},
      {"a plain item", 0, 4, 0, false, false},
      {"a disabled item opens", 1, 3, 0, true, false},
  };
  for (const Case& c : cases) {
    const gref<MenuScreen> screen = MakeScreenOf("GameSetupScreen", c.name, 1);
    const gref<MenuScreen> target = MakeScreenOf("MenuScreen", "target", 1);
    const gref<MenuScreen> next = MakeScreenOf("MenuScreen", "next", 1);
    ShowNow(screen);
    if (c.kind != 0) CountItem(screen, 0, c.kind);
    ItemOf(screen, 0)->targetScreen = target;
    ItemOf(screen, 0)->disabled = c.disabled;
    ItemOf(target, 0)->targetScreen = next;
    Counts()->humanCount = c.humans;
    Counts()->computerCount = c.computers;
    sounds_.clear();
    Press(screen, kMenuConfirm);
    EXPECT_FALSE(Active(screen)) << c.name;
    EXPECT_EQ(target->previous.raw.get(), screen.address) << c.name;
    EXPECT_EQ(Active(target), !c.chained) << c.name;
    EXPECT_EQ(Active(next), c.chained) << c.name;
    EXPECT_EQ(sounds_, (c.chained ? std::vector<int32_t>{28, 28} : std::vector<int32_t>{28}))
        << c.name;
  }
}

// The chained confirm uses the target without a test: without one it raises the null-reference
// exception after the item's action.
TEST_F(GameSetupScreenTest, AChainWithoutATargetRaises) {
  const gref<MenuScreen> screen = MakeScreenOf("GameSetupScreen", "setup", 1);
  CountItem(screen, 0, 1);
  Counts()->humanCount = 4;
  EXPECT_EQ(RaisedKind([&] {
              script().Call(fn::GameSetupScreen_Confirm, screen.as<GameSetupScreen>());
            }),
            managed::ExceptionKind::kNullReference);
  EXPECT_EQ(Counts()->computerCount.get(), 0) << "the action ran";
  EXPECT_EQ(sounds_, (std::vector<int32_t>{28}));
}

// Back hides the screen and loads the menus' scene; the previous screen is not shown, no sound.
TEST_F(GameSetupScreenTest, BackLoadsTheMenusScene) {
  NoteLoads();
  const gref<MenuScreen> screen = MakeScreenOf("GameSetupScreen", "setup", 1);
  const gref<MenuScreen> previous = MakeScreenOf("MenuScreen", "previous", 1);
  ShowNow(screen);
  screen->previous = previous;
  Manager()->flags = 0x88;
  Press(screen, kMenuBack);
  EXPECT_FALSE(Active(screen));
  EXPECT_FALSE(Active(previous));
  EXPECT_EQ(loads_, (std::vector<std::string>{"MainMenu"}));
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(Manager()->flags.get(), 0x88);
}

}  // namespace
}  // namespace game_test
