// HumanCountItem, PlayerCountBaseItem and PlayerCountItem: the human count's bounded steps and
// confirm; the shared counts seeded from the manager and stepped under the four-player rule; the
// confirms that hand both counts over and set flag 2 from the count left.
#include <string>
#include <vector>

#include "menus/items/human_count_item.h"
#include "menus/items/items_fixture.h"
#include "menus/items/player_count_item.h"

namespace game_test {
namespace {

class CountItemsTest : public ItemsFixture {
 protected:
  gref<PlayerCountBaseItemStatics> Counts() {
    script().Call(fn::PlayerCountBaseItem_SeedCounts, Count(1));  // the class is initialised
    return gref<PlayerCountBaseItemStatics>(managed::StaticFields(Slot(kClassPlayerCountBaseItem)));
  }
  gref<PlayerCountItem> Count(int32_t kind) {
    const auto item = MakeKind<PlayerCountItem>("PlayerCountItem");
    item->base.countKind = kind;
    return item;
  }
  void Set(int32_t humans, int32_t computers) {
    counts_->humanCount = humans;
    counts_->computerCount = computers;
  }
  std::pair<int32_t, int32_t> Now() {
    return {counts_->humanCount.get(), counts_->computerCount.get()};
  }
  gref<PlayerCountBaseItemStatics> counts_;
};

TEST_F(CountItemsTest, TheHumanCountStepsBetweenTwoAndFour) {
  const auto item = MakeKind<HumanCountItem>("HumanCountItem");
  EXPECT_EQ(item->count.get(), 2);
  const std::vector<std::pair<bool, int32_t>> steps = {{true, 3}, {true, 4}, {true, 4},
                                                       {false, 3}, {false, 2}, {false, 2}};
  for (const auto& [forward, count] : steps) {
    Virtual(item.address, forward ? kSlotItemStepForward : kSlotItemStepBack);
    EXPECT_EQ(item->count.get(), count);
    EXPECT_EQ(ValueOf(item.address), std::to_string(count));
  }
  const auto built = MakeKind<HumanCountItem>("HumanCountItem", false);
  gref<MenuItem>(built.address)->hasValue = true;
  gref<MenuItem>(built.address)->valueTextId = 46;
  script().Call(fn::MenuItem_Prepare, gref<MenuItem>(built.address));
  Virtual(built.address, kSlotItemStepForward);
  EXPECT_EQ(Shown(built.address), "3") << "a step shows the new count at once";
  item->count = 3;
  script().Call(fn::CentralManager_SetFlag, Manager(), 0x100);
  EXPECT_EQ(ManagerCalls([&] { Virtual(item.address, kSlotItemActivate); }),
            (std::vector<std::string>{"SetFlag(2)", "SetHumanPlayers(3)", "ClearFlag(256)"}));
  EXPECT_EQ(Manager()->humanPlayerCount.get(), 3);
  EXPECT_TRUE(Flag(2));
  EXPECT_FALSE(Flag(0x100));
  // Shown again, it refreshes its value only when it has one.
  item->count = 4;
  script().Call(fn::HumanCountItem_Refresh, item);
  EXPECT_EQ(ValueOf(item.address), "2") << "the last value shown";
  gref<MenuItem>(item.address)->hasValue = true;
  script().Call(fn::HumanCountItem_Refresh, item);
  EXPECT_EQ(ValueOf(item.address), "4");
}

TEST_F(CountItemsTest, SeedingTakesTheManagersHumanCountUnbounded) {
  // Before any item is seeded: one human, no computer players.
  const std::vector<std::pair<int32_t, std::string>> first = {{1, "1"}, {2, "0"}};
  for (const auto& [kind, shown] : first) {
    const auto item = Count(kind);
    Virtual(item.address, kSlotItemApply);
    EXPECT_EQ(ValueOf(item.address), shown);
  }
  counts_ = Counts();
  for (int32_t humans : {1, 3, 0}) {
    Manager()->humanPlayerCount = humans;
    script().Call(humans == 3 ? fn::PlayerCountBaseItem_SeedCountsAtStart
                              : fn::PlayerCountBaseItem_SeedCounts,
                  Count(1));
    EXPECT_EQ(Now(), std::make_pair(humans, 4 - humans));
  }
}

TEST_F(CountItemsTest, TheFourPlayerRuleOverTheSteps) {
  counts_ = Counts();
  const auto humans = Count(1), computers = Count(2), neither = Count(3);
  struct Step {
    uint32_t item;
    bool forward;
    std::pair<int32_t, int32_t> from, to;
    std::string shown;
  };
  const std::vector<Step> steps = {
      {humans.address, true, {1, 3}, {2, 2}, "2"},
      {computers.address, false, {2, 2}, {2, 1}, "1"},
      {computers.address, false, {2, 1}, {2, 0}, "0"},
      {computers.address, false, {2, 0}, {2, 0}, "0"},
      {computers.address, false, {1, 1}, {1, 1}, "1"},
      {computers.address, false, {1, 2}, {1, 1}, "1"},
      {humans.address, true, {4, 0}, {4, 0}, "4"},
      {computers.address, true, {4, 0}, {4, 0}, "0"},
      {humans.address, false, {4, 0}, {3, 1}, "3"},
      {humans.address, false, {1, 0}, {1, 3}, "1"},
      {computers.address, true, {2, 1}, {2, 2}, "2"},
      {computers.address, true, {2, 2}, {2, 2}, "2"},
      {humans.address, true, {3, 0}, {4, 0}, "4"},
      {neither.address, true, {2, 1}, {2, 1}, "unchanged"},
  };
  for (const Step& s : steps) {
    Set(s.from.first, s.from.second);
    gref<MenuItem>(s.item)->fixedValueText = gref<managed::String>(script().NewString("unchanged"));
    Virtual(s.item, s.forward ? kSlotItemStepForward : kSlotItemStepBack);
    EXPECT_EQ(Now(), s.to) << s.from.first << "," << s.from.second;
    EXPECT_EQ(ValueOf(s.item), s.shown);
  }
}

// Either count's confirm hands the chosen humans over before the chosen computer players, so the
// manager holds the counts the screen shows: without the humans, a menu showing one human and
// three computer players started a match of three computer players on a fresh manager.
TEST_F(CountItemsTest, ConfirmHandsBothCountsOverAndSetsFlagTwoFromWhatIsLeft) {
  counts_ = Counts();
  struct Case {
    int32_t kind;
    std::pair<int32_t, int32_t> from;
    std::vector<std::string> calls;
    int32_t computers_after;
    std::vector<int32_t> manager_after;  // humans, computer players, players
  };
  const std::vector<Case> cases = {
      {1, {1, 3}, {"SetHumanPlayers(1)", "SetComputerPlayers(3)", "ClearFlag(2)"}, 3, {1, 3, 4}},
      {1, {2, 1}, {"SetHumanPlayers(2)", "SetComputerPlayers(1)", "ClearFlag(2)"}, 2, {2, 1, 3}},
      {2, {2, 0}, {"SetHumanPlayers(2)", "SetComputerPlayers(0)", "SetFlag(2)"}, 0, {2, 0, 2}},
      {2, {1, 2}, {"SetHumanPlayers(1)", "SetComputerPlayers(2)", "ClearFlag(2)"}, 2, {1, 2, 3}},
      // A fresh manager's seed: no human, four computer players.
      {2, {0, 4}, {"SetHumanPlayers(0)", "SetComputerPlayers(4)", "ClearFlag(2)"}, 4, {0, 4, 4}},
      // The flag follows the new count: 4 humans leave none, whatever was handed over.
      {1, {4, 1}, {"SetHumanPlayers(4)", "SetComputerPlayers(1)", "SetFlag(2)"}, 0, {4, 0, 4}},
      {2, {3, 1}, {"SetHumanPlayers(3)", "SetComputerPlayers(1)", "ClearFlag(2)"}, 1, {3, 1, 4}},
      {3, {2, 1}, {}, 1, {3, 1, 4}},
  };
  for (const Case& c : cases) {
    Set(c.from.first, c.from.second);
    const auto item = Count(c.kind);
    EXPECT_EQ(ManagerCalls([&] { Virtual(item.address, kSlotItemActivate); }), c.calls) << c.kind;
    EXPECT_EQ(counts_->computerCount.get(), c.computers_after);
    const gref<CentralManager> m = Manager();
    EXPECT_EQ((std::vector<int32_t>{m->humanPlayerCount.get(), m->computerPlayerCount.get(),
                                    m->playerCount.get()}),
              c.manager_after)
        << c.kind << " from " << c.from.first << "," << c.from.second;
  }
}

}  // namespace
}  // namespace game_test
