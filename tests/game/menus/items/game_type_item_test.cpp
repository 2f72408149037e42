// GameTypeItem: the kinds that bind an action, the nine actions as the manager sees them (with
// the confirm's flags 8 and 0x80 and the dropped preset record), the item's own look, and the
// time limit a preset confirm leaves after each game type.
#include <string>
#include <vector>

#include "menus/items/game_type_item.h"
#include "menus/items/preset_choice_item.h"
#include "menus/items/items_fixture.h"
#include "player/managed/delegate.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

// Takes game type items through binding, confirm and prepare, and compares the manager's calls in
// their exact order. Binding turns the item's kind into a delegate; a confirm makes three fixed
// manager calls first and then runs the delegate, if there is one. Since the action comes last, it
// can undo or replace what the confirm has just set, as kind 4 does with flag 0x80 and kind 8 with
// the score unlock record. That flag stays on the manager and decides what a preset item's later
// confirm can change.
class GameTypeItemTest : public ItemsFixture {
 protected:
  // The kind has to be written before the binding, which chooses the action from it; changing the
  // kind afterwards would leave the old action in place until the next binding.
  gref<GameTypeItem> Bound(int32_t kind) {
    const auto item = MakeKind<GameTypeItem>("GameTypeItem");
    item->kind = kind;
    script().Call(fn::GameTypeItem_BindAction, item);  // as its wake-up does
    return item;
  }
};

// Tests both edges of the range: 0 and 8 bind, while -1 and 9 leave the action null without
// raising.
TEST_F(GameTypeItemTest, KindsZeroToEightBindAnAction) {
  for (const auto& [kind, bound] :
       std::vector<std::pair<int32_t, bool>>{{-1, false}, {0, true}, {8, true}, {9, false}}) {
    const auto item = Bound(kind);
    // Fatal, because the bound cases go on to dereference the action.
    ASSERT_EQ(item->action.raw != 0u, bound) << kind;
    if (bound) {
      EXPECT_EQ(item->action.get()->target.raw, 0u) << "the actions are static operations";
    }
  }
}

// The table is indexed by kind, while its remarks count actions from 1, so kind 4 is action 5.
// Flag 128 in the call texts is the 0x80 tested below.
TEST_F(GameTypeItemTest, EachKindRunsItsActionAfterTheConfirmsFlags) {
  const std::vector<std::string> confirm = {"SetFlag(8)", "SetFlag(128)", "SetScoreUnlock(0,0)"};
  struct Case {
    std::vector<std::string> action;
    bool flag80;
    bool record;
  };
  const std::vector<Case> cases = {
      {{"SetMode(5)", "SetSceneIndex(9)"}, true, false},                         // action 1
      {{"SetMode(1)", "SetHumanPlayers(1)", "SetComputerPlayers(0)"}, true, false},
      {{"SetMode(6)", "SetSceneIndex(6)", "SetHumanPlayers(1)", "SetComputerPlayers(0)"}, true,
       false},
      {{"SetMode(4)", "SetHumanPlayers(1)", "SetComputerPlayers(0)"}, true, false},
      {{"ClearFlag(128)", "SetDefaultTimeAndLives()", "SetHumanPlayers(1)",
        "SetComputerPlayers(0)"},
       false, false},                                                            // action 5
      {{"SetMode(3)"}, true, false},
      {{"SetMode(0)", "SetSceneIndex(5)"}, true, false},
      {{"SetMode(2)"}, true, false},
      {{"SetScoreUnlock(1,0)"}, true, true},                                     // action 9
  };
  for (int32_t kind = 0; kind < 9; ++kind) {
    const Case& c = cases[static_cast<size_t>(kind)];
    const auto item = Bound(kind);
    std::vector<std::string> expected = confirm;
    expected.insert(expected.end(), c.action.begin(), c.action.end());
    EXPECT_EQ(ManagerCalls([&] { script().Call(fn::GameTypeItem_Activate, item); }), expected)
        << kind;
    EXPECT_TRUE(Flag(8)) << kind;
    EXPECT_EQ(Flag(0x80), c.flag80) << kind;
    // The confirm's SetScoreUnlock(0,0) leaves no record, and only the last kind's
    // SetScoreUnlock(1,0) then makes one. The check is fatal because the record is read next.
    ASSERT_EQ(Manager()->scoreUnlock.raw != 0u, c.record) << kind;
    if (c.record) {
      EXPECT_EQ(Manager()->scoreUnlock.get()->bitIndex.get(), 0);
    }
  }
}

// The second confirm repeats the flags and the action alike, so neither depends on being the
// first. Kind 9 has no action, and its confirm ends after the three fixed calls.
TEST_F(GameTypeItemTest, ConfirmRepeatsTheWholeSequenceAndAnUnboundItemOnlySetsTheFlags) {
  const auto item = Bound(0);
  const auto calls = ManagerCalls([&] {
    script().Call(fn::GameTypeItem_Activate, item);
    script().Call(fn::GameTypeItem_Activate, item);
  });
  EXPECT_EQ(Count(calls, "SetFlag(8)"), 2u);
  EXPECT_EQ(Count(calls, "SetFlag(128)"), 2u);
  EXPECT_EQ(Count(calls, "SetSceneIndex(9)"), 2u);
  const auto unbound = Bound(9);
  EXPECT_EQ(ManagerCalls([&] { script().Call(fn::GameTypeItem_Activate, unbound); }),
            (std::vector<std::string>{"SetFlag(8)", "SetFlag(128)", "SetScoreUnlock(0,0)"}));
}

TEST_F(GameTypeItemTest, ItsStartBuildsWithABackgroundEvenWithNoBackgroundSet) {
  const auto item = MakeKind<GameTypeItem>("GameTypeItem", false);
  gref<MenuItem> base(item.address);
  base->noBackground = true;
  base->labelTextId = 2;
  script().Call(fn::GameTypeItem_Prepare, item);
  ASSERT_NE(base->background.raw, 0u);
  EXPECT_NE(base->labelText.raw, 0u) << "the base built the texts under it";
  // The style constants lie in one run: 0 to 2 the focus scale, 3 the factor for the base scale, 4
  // and 5 the label offset, 6 and 7 the value offset.
  const auto c = [this](uint32_t i) { return SlotFloatValue(kGtiStyle + i); };
  // The product is formed in double and rounded to float once, because the scales are compared for
  // exact equality.
  const auto scaled = [&](uint32_t i) {
    return static_cast<float>(static_cast<double>(c(i)) * static_cast<double>(c(3)));
  };
  const std::vector<std::pair<float, float>> fields = {
      {base->focusScale.x, c(0)},     {base->focusScale.y, c(1)},
      {base->focusScale.z, c(2)},     {base->baseScale.x, scaled(0)},
      {base->baseScale.y, scaled(1)}, {base->baseScale.z, scaled(2)},
      {base->labelOffset.x, c(4)},    {base->labelOffset.y, c(5)},
      {base->valueOffset.x, c(6)},    {base->valueOffset.y, c(7)}};
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].first, fields[i].second) << i;
}

// The time limit guard: flag 0x80, set by every game type but action 5, drops the limits a preset
// confirm writes after it; through action 5 (which also resets the limits) preset 0's 60 lands.
TEST_F(GameTypeItemTest, APresetsLimitLandsOnlyAfterActionFive) {
  const auto preset = MakeKind<PresetChoiceItem>("PresetChoiceItem");
  for (int32_t kind = 0; kind < 9; ++kind) {
    // A marker value, written afresh for each kind: finding 7 again shows that neither the game
    // type nor the preset has written a limit.
    Manager()->timeLimit = 7;
    script().Call(fn::GameTypeItem_Activate, Bound(kind));
    // Read between the two confirms, to tell the game type's effect from the preset's. For kind 4
    // it may differ from 7, as that action resets the limit itself, so the 7 is checked for the
    // other kinds only.
    const uint32_t before = Manager()->timeLimit;
    script().Call(fn::PresetChoiceItem_Activate, preset);
    // The flag carries over from one pass to the next, yet the order of kinds does no harm: each
    // confirm sets 0x80 again, and only kind 4 clears it, so 60 is expected there and the earlier
    // value elsewhere.
    EXPECT_EQ(Manager()->timeLimit.get(), kind == 4 ? 60u : before) << kind;
    if (kind != 4) {
      EXPECT_EQ(before, 7u) << kind;
    }
  }
}

}  // namespace
}  // namespace game_test
