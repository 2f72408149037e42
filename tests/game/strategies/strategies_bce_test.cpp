// The single-item game-mode rules (strategies B, C and E) on a started player character, each
// through its class table: hand-overs of bonuses and items (with and without the effect
// component, at and below the limit), rows, goals, deaths, restarts, finishes and round starts.
#include <string>
#include <vector>

#include "triggers/indexed_apply_table.h"
#include "strategies/player_character_strategy_b.h"
#include "strategies/player_character_strategy_c.h"
#include "strategies/player_character_strategy_e.h"
#include "strategy_fixture.h"
#include "player/managed/array.h"
#include "trackers/tracker_a.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

constexpr int32_t kModeB = 1, kModeC = 5, kModeE = 3;

class StrategiesTest : public StrategyFixture {
 protected:
  void SetUp() override {
    StrategyFixture::SetUp();
    if (HasFatalFailure()) return;
    StandInClass(kClassStrategyEMarker, "Marker", 0x10);
    StandInClass(kClassStrategyETouch, "TouchKind", 0x10);
  }
  // A bonus object carrying the bonus value component with `value`.
  engine::GameObject* Bonus(int32_t value) {
    engine::GameObject* bonus = Handed(SlotText(kStrategyBonusName));
    gref<TrackerA>(AddBehaviour(bonus, "TrackerA"))->Index = value;
    return bonus;
  }
  std::string SlotText(uint32_t slot) { return script().ReadString(Slot(slot)); }
  uint32_t RespawnMethod() { return Slot(kPcRespawnStepMethod); }
};

TEST_F(StrategiesTest, EachModeGetsItsClass) {
  const std::pair<int32_t, uint32_t> modes[] = {{kModeB, kClassPlayerCharacterStrategyB},
                                                {kModeC, kClassPlayerCharacterStrategyC},
                                                {kModeE, kClassPlayerCharacterStrategyE}};
  for (const auto& [mode, cls] : modes) {
    SCOPED_TRACE(mode);
    Fresh();
    StartIn(mode, 0, true);
    EXPECT_EQ(managed::ClassOf(S().address), Slot(cls));
  }
}

// The item hand-over of the three classes: at the limit (one carried), below it, and without an
// effect component.
TEST_F(StrategiesTest, ItemHandOvers) {
  struct Case {
    int32_t mode;
    bool with_effect;
    int32_t carried;
    std::vector<int32_t> sounds;
    bool taken;
  };
  const Case cases[] = {
      {kModeB, true, 1, {6}, false},  {kModeB, true, 0, {2}, true},  {kModeB, false, 0, {2}, true},
      {kModeC, true, 1, {6}, false},  {kModeC, true, 0, {2}, true},  {kModeC, true, 2, {2}, true},
      {kModeC, false, 0, {2}, true},  {kModeE, true, 1, {2}, false}, {kModeE, true, 2, {2}, false},
      {kModeE, true, 0, {2}, true},   {kModeE, false, 0, {2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " effect " << c.with_effect
                                    << " carried " << c.carried);
    Fresh();
    StartIn(c.mode, 0, c.with_effect);
    ExpectItemHandOver(c.with_effect, c.carried, c.sounds, c.taken, SlotText(kStrategyItemName));
  }
}

TEST_F(StrategiesTest, BonusHandOvers) {
  // B: 500 points, event 4 once, a bonus effect at the character, no sound, no value.
  StartIn(kModeB, 0, true);
  eng().scene().SetWorldPosition(player_->transform, {2, 0, 5});
  eng().scenes().RegisterResource(SlotText(kStrategyBBonusEffectName),
                                  MakeObject("BonusEffect", false)->wrapper);
  engine::GameObject* bonus = Bonus(1);
  HandOver(bonus);
  EXPECT_EQ(Score(), 500u);
  EXPECT_EQ(Events(4), 1);
  EXPECT_EQ(Events(8), 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(bonus->destroy_pending);
  EXPECT_EQ(pc_->pendingAction.get(), -1);

  // C and E: sound 7, the bonus value arms the action, the bonus mesh shows, events 4 and 8, the
  // bonus notice switches the character's timed state on.
  for (int32_t mode : {kModeC, kModeE}) {
    SCOPED_TRACE(mode);
    Fresh();
    StartIn(mode, 0, true);
    // The indicator of the armed action.
    eng().scenes().RegisterResource(script().ReadString(Slot(kPcIndicatorNames + 1)),
                                    MakeObject("Indicator", false)->wrapper);
    engine::Renderer* mesh = AddRenderer(Child(script().ReadString(Slot(kPcStateMeshName))));
    mesh->enabled = false;
    engine::GameObject* b = Bonus(1);
    HandOver(b);
    EXPECT_TRUE(mesh->enabled);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{7}));
    EXPECT_TRUE(b->destroy_pending);
    EXPECT_EQ(pc_->pendingAction.get(), 2);  // kind 1 arms action 2
    EXPECT_EQ(Events(4), 1);
    EXPECT_EQ(Events(8), 1);
    EXPECT_EQ(Score(), 0u);
    // The character's timed bonus state: it ends (hiding the mesh again) after its delay.
    EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{
                            {SlotFloatValue(kPcStateDelay), Slot(kPcStateEndMethod)}}));
  }
}

TEST_F(StrategiesTest, BGoalTable) {
  struct Case {
    int32_t player;
    int32_t mode;
    int32_t carried;
    std::vector<int32_t> awards;
    std::vector<int32_t> sounds;
    uint32_t points;  // item bonus + time bonus (12.4 s left: 10 x 12)
  };
  const Case cases[] = {
      {0, 1, 1, {6, 8}, {3}, 500 + 120}, {0, 1, 0, {6}, {21}, 120},
      {0, 2, 1, {6}, {21}, 120},         {0, 2, 0, {6}, {21}, 120},
      {1, 1, 1, {}, {3}, 500 + 120},     {1, 1, 0, {}, {21}, 120},
      {1, 2, 1, {}, {21}, 120},          {1, 2, 0, {}, {21}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " mode " << c.mode << " carried "
                                    << c.carried);
    Fresh();
    StartIn(kModeB, c.player, true);
    SetMode(c.mode);
    effect_->Count = c.carried;
    pc_->ruleFlags->set(3, true);
    Manager()->timeRemaining = 12.4f;
    Manager()->timeLimit = 45u;
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(awards_, c.awards);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(Score(), c.points);
    EXPECT_EQ(Events(1), c.mode == 1 ? c.carried : 0);
    EXPECT_EQ(Manager()->timeRemaining.get(), 45.0f);
    EXPECT_FALSE(pc_->ruleFlags->at(3));
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Timers(), (std::vector<std::pair<float, uint32_t>>{
                            {SlotFloatValue(kStrategyBGoalDelay), RespawnMethod()}}));
  }
}

TEST_F(StrategiesTest, BGoalWithoutTimeOrEffect) {
  StartIn(kModeB, 0, false);
  Manager()->timeRemaining = 0.0f;
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{21}));
  EXPECT_EQ(Score(), 0u);
  EXPECT_EQ(awards_, (std::vector<int32_t>{6}));
  EXPECT_EQ(Timers().size(), 1u);
}

// A landing anywhere: the board's rows (z from -6 to 6 with the game's row offset) pay once each;
// a landing off them (beyond the last row, where a carrier's end leaves a rider, behind the
// first, or far away) pays nothing and raises nothing, and leaves the flags as they were.
TEST_F(StrategiesTest, BLandingsOffTheBoardPayNothing) {
  StartIn(kModeB, 0, true);
  const float offset = SlotFloatValue(kPcRowOffset) + SlotFloatValue(kPcRowBias);
  struct Case {
    float z;
    uint32_t score;  // after the landing (the rows pay in table order)
  };
  const Case cases[] = {
      {0.5f - offset, 100u},   // row 0
      {12.5f - offset, 200u},  // row 12, the last
      {13.4f, 200u},           // beyond the last row
      {13.5f - offset, 200u},  // row 13, just past it
      {-1.5f - offset, 200u},  // row -1, behind the first
      {4e9f, 200u},            // saturated high
      {-4e9f, 200u},           // saturated low
      {5.5f - offset, 300u},   // back on the board: row 5 still pays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    eng().scene().SetWorldPosition(player_->transform, {0, 0, c.z});
    EXPECT_NO_THROW(script().Call(fn::PlayerCharacter_UpdateBoardRow, pc_));
    EXPECT_EQ(Score(), c.score);
  }
  for (uint32_t row = 0; row < pc_->ruleFlags->length(); ++row) {
    EXPECT_EQ(pc_->ruleFlags->at(row), row == 0 || row == 5 || row == 12) << row;
  }
}

// Rows: B pays 100 once per row until the flags are cleared; C and E clear and stop instead.
TEST_F(StrategiesTest, RowsDeathsRestartsAndFinishes) {
  StartIn(kModeB, 0, true);
  pc_->boardRow = 4;
  Op(kSlotStrategyHandleRowReached);
  Op(kSlotStrategyHandleRowReached);
  EXPECT_EQ(Score(), 100u);
  EXPECT_TRUE(pc_->ruleFlags->at(4));
  pc_->boardRow = 13;
  EXPECT_NO_THROW(Op(kSlotStrategyHandleRowReached));
  EXPECT_EQ(Score(), 100u);
  // Death, finish and restart clear the flags and stop the effect; the restart also sets the
  // round timer back, and the row pays again.
  for (uint32_t slot : {kSlotStrategyHandleDeath, kSlotStrategyHandleFinish,
                        kSlotStrategyHandleRestart}) {
    SCOPED_TRACE(slot);
    pc_->ruleFlags->set(4, true);
    effect_->Count = 1;
    Manager()->timeRemaining = 3.0f;
    Manager()->timeLimit = 30u;
    pc_->pendingAction = 1;
    Op(slot);
    EXPECT_FALSE(pc_->ruleFlags->at(4));
    EXPECT_EQ(Carried(), 0);
    EXPECT_EQ(Manager()->timeRemaining.get(), slot == kSlotStrategyHandleRestart ? 30.0f : 3.0f);
    EXPECT_EQ(pc_->pendingAction.get(), 1);  // B's restart leaves the action
  }
}

TEST_F(StrategiesTest, CAndERestartClearsTheActionAndHidesTheBonusMesh) {
  for (int32_t mode : {kModeC, kModeE}) {
    SCOPED_TRACE(mode);
    Fresh();
    StartIn(mode, 0, true);
    engine::GameObject* mesh = Child(script().ReadString(Slot(kPcStateMeshName)));
    engine::Renderer* r = AddRenderer(mesh);
    r->enabled = true;
    pc_->pendingAction = 2;
    effect_->Count = 1;
    Op(kSlotStrategyHandleRestart);
    EXPECT_EQ(pc_->pendingAction.get(), -1);
    EXPECT_FALSE(r->enabled);
    EXPECT_EQ(Carried(), 1);  // the common restart leaves the items
  }
}

TEST_F(StrategiesTest, CGoalsAndRows) {
  StartIn(kModeC, 2, true);
  effect_->Count = 1;
  pc_->ruleFlags->set(0, true);
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  Op(kSlotStrategyHandleGoalReached, player_->wrapper);
  EXPECT_EQ(Score(), 2u);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{21, 21}));
  EXPECT_EQ(Carried(), 0);
  EXPECT_EQ(Timers().size(), 2u);
  EXPECT_FALSE(pc_->ruleFlags->at(0));
  pc_->ruleFlags->set(5, true);
  effect_->Count = 1;
  Op(kSlotStrategyHandleRowReached);
  EXPECT_FALSE(pc_->ruleFlags->at(5));
  EXPECT_EQ(Carried(), 0);
  EXPECT_EQ(Score(), 2u);
}

TEST_F(StrategiesTest, EGoalsDeathsAndTouches) {
  StartIn(kModeE, 1, true);
  for (int32_t carried : {1, 0}) {
    effect_->Count = carried;
    Op(kSlotStrategyHandleGoalReached, player_->wrapper);
    EXPECT_EQ(Carried(), 0) << "the goal stops the effect";
  }
  EXPECT_EQ(Events(1), 2);
  EXPECT_EQ(Score(), 1000u);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{21, 21}));
  EXPECT_EQ(Timers().size(), 2u);

  // A death removes the marker (when there is one) and ends the turn state.
  const uint32_t marker = AddBehaviour(player_, "Tests.Marker");
  pc_->pendingAction = 0;
  effect_->Count = 1;
  Op(kSlotStrategyHandleDeath);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_EQ(Carried(), 0);
  auto* removed = eng().scene().FindAs<engine::ScriptBehaviour>(marker);
  ASSERT_NE(removed, nullptr);
  EXPECT_TRUE(removed->destroy_pending);
  Op(kSlotStrategyHandleDeath);  // no marker now: the rest still runs

  // Rows and finishes end the turn state and stop the effect; no points.
  for (uint32_t slot : {kSlotStrategyHandleRowReached, kSlotStrategyHandleFinish}) {
    SCOPED_TRACE(slot);
    pc_->pendingAction = 1;
    effect_->Count = 1;
    Op(slot);
    EXPECT_EQ(pc_->pendingAction.get(), -1);
    EXPECT_EQ(Carried(), 0);
  }
  EXPECT_EQ(Score(), 1000u);

  // Touches: one entry per contact, found or not; nothing else changes.
  engine::GameObject* a = MakeObject("A");
  const uint32_t kind = AddBehaviour(a, "Tests.TouchKind");
  engine::GameObject* b = MakeObject("B");
  const auto& e = *gref<PlayerCharacterStrategyE>(S().address);
  Op(kSlotStrategyHandleTouch, kind);
  Op(kSlotStrategyHandleTouch, b->transform->wrapper);
  ASSERT_EQ(e.touched->size.get(), 2);
  const uint32_t items = e.touched->items.get().address;
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(items, 0)), kind);
  EXPECT_EQ(script().Read<uint32_t>(managed::ArrayElementAddress(items, 1)), 0u);
}

// E's death reaches the central manager with the character's player index: the manager switches
// off every registered two-state trigger whose index equals that value, and leaves the others on.
// The character dies as play kills it, by a hit.
TEST_F(StrategiesTest, EDeathSwitchesOffThePlayersTriggersThroughTheManager) {
  StartIn(kModeE, 1, true);
  engine::Material* off = eng().render().CreateMaterial("off");
  engine::Material* on = eng().render().CreateMaterial("on");
  const auto trigger = [&](int32_t index) {
    engine::GameObject* go = MakeObject("Place" + std::to_string(index));
    engine::Renderer* target = eng().render().AddRenderer(go, on);
    const gref<IndexedApplyTable> looks(AddBehaviour(MakeObject("Looks"), "IndexedApplyTable"));
    looks->firstTable = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Material", {off->wrapper}));
    looks->secondTable = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Material", {on->wrapper}));
    const gref<TwoStateTrigger> t(AddBehaviour(go, "TwoStateTrigger"));
    t->target = gref<Renderer>(target->wrapper);
    t->looks = looks;
    t->index = index;
    t->on = true;
    script().Call(fn::CentralManager_RegisterTwoStateTrigger, Manager(), t);
    return std::make_pair(t, target);
  };
  const auto mine = trigger(1);
  const auto other = trigger(2);
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  ASSERT_TRUE(pc_->dying);
  EXPECT_FALSE(mine.first->on);
  EXPECT_EQ(mine.second->materials.front(), off);
  EXPECT_TRUE(other.first->on);
  EXPECT_EQ(other.second->materials.front(), on);
}

// The other classes keep the empty touch: a contact changes nothing.
TEST_F(StrategiesTest, BAndCKeepTheEmptyTouch) {
  for (int32_t mode : {kModeB, kModeC}) {
    Fresh();
    StartIn(mode, 0, true);
    EXPECT_EQ(managed::VirtualTarget(S().address, kSlotStrategyHandleTouch),
              fn::PlayerCharacterStrategy_HandleTouch.address);
  }
}

// A round start without the effect component leaves the field unset; with one it is found and
// stopped.
TEST_F(StrategiesTest, RoundStartFindsAndStopsTheEffect) {
  StartIn(kModeC, 0, false);
  EXPECT_EQ(gref<PlayerCharacterStrategyC>(S().address)->effect.get().address, 0u);
  Fresh();
  StartIn(kModeC, 0, true);
  effect_->Count = 1;
  script().Call(fn::PlayerCharacter_StrategyTick, pc_);
  EXPECT_EQ(gref<PlayerCharacterStrategyC>(S().address)->effect.get().address, effect_.address);
  EXPECT_EQ(Carried(), 0);
}

}  // namespace
}  // namespace game_test
