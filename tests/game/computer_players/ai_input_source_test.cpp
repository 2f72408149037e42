// AiInputSource on a small board: construction, the update's gate and decision
// timer, the level analysis and mode tuning, the goal refresh, the two cost
// planners' properties, the carried move's cost at the side edges, the
// first-safe-hop order, the cell claim probe and the manager-event bindings.
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "ai_input_source_fixture.h"
#include "player/managed/object.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

class AiInputSourceTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    if (HasFatalFailure()) return;
    SetFloatSlot(kAiFlatScore, 0.0f);  // mode 0 scores every cell flat
  }
  // A player at row 5 (odd, no drift), column 10 (its home column), without the
  // home pull.
  void Standard() {
    MakePlayer(5, 10);
    source_->centreWeight = 0.0f;
  }
  void CheapPreferences(float move1, float move2, float move3, float stay) {
    SetFloatSlot(kAiCheapMove1Preference, move1);
    SetFloatSlot(kAiCheapMove2OddPreference, move2);
    SetFloatSlot(kAiCheapMove3OddPreference, move3);
    SetFloatSlot(kAiCheapStayPreference, stay);
  }
  int32_t PlanCheapest() {
    script().Call(fn::AiInputSource_PlanCheapestMove, source_);
    return Buttons();
  }
  int32_t ChooseHop() {
    script().Call(fn::AiInputSource_ChooseHopByCost, source_);
    return Buttons();
  }
  float CarrierCost(Vector3 hop) {
    return script().Call<float>(fn::AiInputSource_ScoreCarrierMove, source_, hop);
  }
  void SetRider(uint32_t game_object) {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassAiInputSource));
    script().Write<uint32_t>(managed::StaticFields(Slot(kClassAiInputSource)) +
                                 offsetof(AiInputSourceStatics, RiderAiTarget),
                             game_object);
  }
  uint32_t Method(const script::Fn<void(gref<AiInputSource>)> &m) { return m.address; }

  // The free planner's cost of move 0 (one row ahead) with every other move
  // weighing 500: the cut-off shows whether that cost lies below a value.
  bool Move0Below(float value) {
    SetFloatSlot(kAiChoiceCutOff, value);
    return ChooseHop() == 0x1000;
  }
  void ExpectMove0Cost(float cost) {
    SetWeights({0, 500, 500, 500, 500});
    EXPECT_TRUE(Move0Below(cost + 0.01f)) << "cost above " << cost;
    EXPECT_FALSE(Move0Below(cost - 0.01f)) << "cost below " << cost;
  }
  // The free planner's cost of staying, against move 0 weighing `t` (ties go to
  // move 0): whether staying costs at least t.
  bool StayCostsAtLeast(float t) {
    SetWeights({t, 500, 500, 500, 0});
    SetFloatSlot(kAiChoiceCutOff, 1000.0f);
    return ChooseHop() == 0x1000;
  }
  // Moves a placed kind's object along x (its parent stands at the origin).
  void ShiftX(uint32_t component, float dx) {
    eng().scene().FindAs<engine::Component>(component)->game_object->transform->local_position.x +=
        dx;
  }
};

TEST_F(AiInputSourceTest, ConstructionSetsTheDefaultsAndTheIdleDecision) {
  const gref<AiInputSource> s = MakeSource(2);
  EXPECT_TRUE(static_cast<bool>(s->base.isComputer));
  EXPECT_EQ(s->base.sourceIndex.get(), 2);
  EXPECT_EQ(s->rowCount.get(), 13);
  EXPECT_EQ(s->homeColumn.get(), 10);
  EXPECT_EQ(s->rowKinds.get()->length(), 14u);
  EXPECT_EQ(s->rowKinds.get()->at(2), static_cast<int32_t>(Slot(kAiRowKindTable + 2)));
  EXPECT_EQ(s->hazardScales.get()->at(1), SlotFloatValue(kAiHazardScaleTable + 1));
  EXPECT_EQ(s->decisionInterval.get(), SlotFloatValue(kAiDefaultDecisionInterval));
  EXPECT_EQ(s->auxWeights.get()->length(), 12u);
  EXPECT_EQ(BoundMethod(s->decisionDelegate.get()), fn::AiInputSource_Idle.address);
}

TEST_F(AiInputSourceTest, InitRegistersFindsTheGoalsAndBuildsTheLaneTable) {
  Goal(12, 4);
  Goal(12, 8);
  Lane(4, 1.5f);  // z offset -1 from a character in row 5: entry 0
  Lane(8, 2.5f);  // +3: entry 4, outside a table of 4
  Lane(2, 9.0f);  // -3: skipped
  Draws({1, 0});
  MakePlayer(5, 10);
  EXPECT_EQ(source_->character.raw, character_.address);
  EXPECT_EQ(source_->goals.get()->length(), 2u);
  ASSERT_EQ(Ranges().size(), 2u);
  EXPECT_EQ(Ranges()[0], std::make_pair(0, 2));  // Init's draw, then the analysis' own
  EXPECT_EQ(source_->goalIndex.get(), 0);
  EXPECT_EQ(source_->goalColumn.get(), 4);
  const Array<float> lanes = source_->laneValuesByOffset.get();
  ASSERT_EQ(lanes->length(), 4u);
  EXPECT_EQ(lanes->at(0), 1.5f);
  EXPECT_EQ(lanes->at(3), 0.0f);
  EXPECT_EQ(source_->initCounter.get(), 0);
  const gref<managed::List> registry = ManagerStatics()->roundObjects.get();
  bool registered = false;
  for (int32_t i = 0; i < managed::ListCount(registry); ++i) {
    registered |= managed::ListGet(registry, i) == source_.address;
  }
  EXPECT_TRUE(registered);
}

// The update's gate: in game states 0 and 3 the word is cleared and nothing
// else happens.
TEST_F(AiInputSourceTest, UpdateDecidesOnlyOutsideTheIdleStates) {
  struct Case {
    int32_t state;
    bool decides;
  };
  MakePlayer(5, 10);
  for (const Case c : {Case{0, false}, Case{3, false}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE(c.state);
    Manager()->gameState = c.state;
    Bind(fn::AiInputSource_DecideFirstSafeHop.address);
    source_->decisionTimer = 0.0f;
    source_->base.buttonState.buttons = 0x55;
    script().Call(fn::AiInputSource_Update, source_);
    EXPECT_EQ(Buttons(), c.decides ? 0x1000 : 0);
    EXPECT_EQ(source_->decisionTimer.get(), c.decides ? source_->decisionInterval.get() : 0.0f);
  }
}

TEST_F(AiInputSourceTest, UpdateCountsDownAboveTheThresholdAndCopiesTheCarriedFlag) {
  MakePlayer(5, 10);
  Bind(fn::AiInputSource_DecideFirstSafeHop.address);
  gref<RotationFollower>(character_->flagComponent.raw)->Displaced = true;
  eng().time().delta_time = 0.1f;
  SetTimeFactor(2.0f);
  source_->decisionTimer = 0.5f;
  source_->base.buttonState.buttons = 0x1000;
  script().Call(fn::AiInputSource_Update, source_);
  EXPECT_TRUE(static_cast<bool>(source_->characterCarried));
  EXPECT_FLOAT_EQ(source_->decisionTimer.get(), 0.3f);
  EXPECT_EQ(Buttons(), 0);
  // A destroyed character: nothing at all, the word is kept.
  source_->base.buttonState.buttons = 0x2000;
  eng().scene().Destroy(character_go_->wrapper);
  Step();
  eng().time().delta_time = 0.1f;
  script().Call(fn::AiInputSource_Update, source_);
  EXPECT_EQ(Buttons(), 0x2000);
  EXPECT_FLOAT_EQ(source_->decisionTimer.get(), 0.3f);
}

TEST_F(AiInputSourceTest, AnalysisSortsHazardsLanesAndCarriersIntoRows) {
  Hazard(3, 4);
  Hazard(3, 6);
  Hazard(-4, 0);  // before the first row: row 0
  AddKind(kAiClassHazard, 5, 5, true, SlotText(kAiExcludedHazardNames));
  const uint32_t carrier = AddKind(kAiClassCarrier, 20, 0, true, "carrier");  // row 12
  Lane(8, 1.0f);
  Lane(8, 2.0f);  // the later lane of a row wins
  Lane(9, 4.0f, false);
  MakePlayer(5, 10);
  auto count = [&](gref<ArrayOf<gref<managed::List>>> rows, int32_t r) {
    return managed::ListCount(rows->at(static_cast<uint32_t>(r)));
  };
  EXPECT_EQ(count(source_->rowHazards.get(), 3), 2);
  EXPECT_EQ(count(source_->rowHazards.get(), 0), 1);
  EXPECT_EQ(count(source_->rowHazards.get(), 5), 0);
  EXPECT_EQ(count(source_->rowExtents.get(), 3), 2);
  EXPECT_EQ(std::bit_cast<float>(managed::ListGet(source_->rowExtents.get()->at(3), 0)),
            SlotFloatValue(kAiHazardMargin));  // no renderer: width 0 / divisor + margin
  EXPECT_EQ(managed::ListGet(source_->rowCarriers.get()->at(12), 0), carrier);
  EXPECT_EQ(source_->rowSpeeds.get()->at(8), 2.0f);
  EXPECT_EQ(source_->rowSpeeds.get()->at(9), 0.0f);
}

// The measured width of a hazard, from its parent: the x size of the first enabled renderer of
// each run of renderers that share a transform parent; the extent is width / 2 + 0.5.
TEST_F(AiInputSourceTest, AnalysisMeasuresTheRenderersUnderAHazardsParent) {
  enum Looks { kNone, kOwn, kOwnDisabled, kOwnAndSibling, kParentAndOwn };
  struct Case {
    Looks looks;
    float extent;
  };
  for (const Case c : {Case{kNone, 0.5f}, Case{kOwn, 1.5f}, Case{kOwnDisabled, 0.5f},
                       Case{kOwnAndSibling, 1.5f}, Case{kParentAndOwn, 2.0f}}) {
    SCOPED_TRACE(c.looks);
    ClearLevel();
    const uint32_t h = Hazard(3, 4);
    engine::GameObject *own = eng().scene().FindAs<engine::Component>(h)->game_object;
    engine::GameObject *parent = own->transform->parent->game_object;
    auto look = [&](engine::GameObject *go, float width, bool enabled = true) {
      engine::Renderer *r = AddRenderer(go);
      r->mesh_size = {width, 1, 1};
      r->enabled = enabled;
    };
    if (c.looks == kOwn || c.looks == kOwnAndSibling) look(own, 2.0f);
    if (c.looks == kOwnDisabled) look(own, 2.0f, false);
    if (c.looks == kOwnAndSibling) {
      engine::GameObject *sibling = MakeObject("hazard");
      eng().scene().SetParent(sibling->transform, parent->transform, false);
      look(sibling, 4.0f);  // the same transform parent as the one before: not counted
    }
    if (c.looks == kParentAndOwn) {
      look(parent, 1.0f);
      look(own, 2.0f);
    }
    MakePlayer(5, 10);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(managed::ListGet(source_->rowExtents.get()->at(3), 0)),
                    c.extent);
  }
}

TEST_F(AiInputSourceTest, ModeTuningTakesThePlayersTablesOrAccumulatesOffsets) {
  Manager()->mode = 3;
  MakePlayer(5, 10, 2);
  EXPECT_EQ(source_->homeColumn.get(), 11);
  EXPECT_EQ(source_->centreWeight.get(), SlotFloatValue(kAiCentreWeightTable + 1));
  EXPECT_EQ(source_->hazardScale.get(), SlotFloatValue(kAiHazardScaleTable + 1));
  EXPECT_EQ(source_->scoreWeight.get(), SlotFloatValue(kAiScoreWeightTable + 1));
  EXPECT_EQ(BoundMethod(source_->actionDelegate.get()),
            fn::AiInputSource_DoActionOnTaggedTarget.address);
  EXPECT_EQ(source_->moveWeights.get()->at(4), SlotFloatValue(kAiMoveWeightsA + 4));

  Manager()->mode = 9;
  source_->centreWeight = 1.0f;
  source_->hazardScale = 2.0f;
  // Each set-up draws the centre offset, then the hazard offset, inside their bounds.
  FloatDraws({0.05f, 0.1f, 0.03f, 0.05f});
  script().Call(fn::AiInputSource_SetUpForLevel, source_);
  script().Call(fn::AiInputSource_SetUpForLevel, source_);
  EXPECT_FLOAT_EQ(source_->centreWeight.get(), 1.08f);
  EXPECT_FLOAT_EQ(source_->hazardScale.get(), 2.15f);
  EXPECT_EQ(BoundMethod(source_->cellScoreDelegate.get()),
            fn::AiInputSource_ScoreAnyTargetDistance.address);
}

// The goal refresh: past every taken goal, cyclically, one step more than the
// goals at most.
TEST_F(AiInputSourceTest, GoalRefreshWrapsAndGivesUpWhenEveryGoalIsTaken) {
  struct Case {
    std::vector<bool> taken;
    int32_t start;
    int32_t index;
  };
  const std::vector<Case> cases = {
      {{false, false, false}, 1, 1},
      {{false, true, false}, 1, 2},
      {{false, false, true}, 2, 0},
      {{true, true, true}, 1, 2},
  };
  std::vector<gref<GoalBay>> goals = {Goal(12, 2), Goal(12, 8), Goal(12, 14)};
  const int32_t columns[] = {2, 8, 14};
  Draws({0, 0});  // the initial goal draws: the first goal
  MakePlayer(5, 10);
  for (const Case &c : cases) {
    for (size_t g = 0; g < goals.size(); ++g) goals[g]->closed = c.taken[g];
    source_->goalIndex = c.start;
    script().Call(fn::AiInputSource_RefreshGoalColumn, source_);
    EXPECT_EQ(source_->goalIndex.get(), c.index);
    EXPECT_EQ(source_->goalColumn.get(), columns[c.index]);
  }
}

TEST_F(AiInputSourceTest, DecisionStepRunsTheActionRefreshesTheGoalAndPicksThePlanner) {
  Goal(12, 10, true);
  Goal(12, 3);
  Draws({0, 0});  // the initial goal draws: the first goal
  MakePlayer(5, 10);
  source_->goalIndex = 0;
  source_->goalColumn = 10;  // the character's column
  source_->actionTimer = 0.0f;
  Bind(fn::AiInputSource_Think.address);
  script().Call(fn::AiInputSource_Think, source_);
  EXPECT_EQ(actions_, 1);
  EXPECT_EQ(source_->actionTimer.get(), source_->actionInterval.get());
  EXPECT_EQ(source_->goalIndex.get(), 1);
  EXPECT_EQ(source_->goalColumn.get(), 3);
  // The free planner ran (the character is not carried): move 0 costs its
  // weight of mode 0, the others more.
  EXPECT_EQ(Buttons(), 0x1000);
  // Beyond the last column the character counts as column 20.
  Place(5, 25);
  source_->goalColumn = 20;
  source_->goalIndex = 0;
  script().Call(fn::AiInputSource_Think, source_);
  EXPECT_EQ(actions_, 1);  // the timer counts down now
  EXPECT_EQ(source_->goalColumn.get(), 3);
  // The carried flag picks the planner: with move 0 blocked the free planner takes move 2
  // (weight 0.75 before move 3's equal one), the cheapest-move planner move 3 (1 + 0.25 from
  // home against 1.5 + 0.25).
  Place(5, 10);
  Blocker(6, 10, 5, 10);
  script().Call(fn::AiInputSource_Think, source_);
  EXPECT_EQ(Buttons(), 0x8000);
  source_->characterCarried = true;
  script().Call(fn::AiInputSource_Think, source_);
  EXPECT_EQ(Buttons(), 0x4000);
}

// Cheapest move: ties go to the lowest index, none below the initial best gives
// move 0.
TEST_F(AiInputSourceTest, CheapestMoveTiesAndInitialBest) {
  struct Case {
    float move1, move2, move3, stay, initial_best;
    int32_t mask;
  };
  for (const Case c : {Case{0, 0, 0, 0, 1000, 0x1000}, Case{1, -2, -2, 0, 1000, 0x8000},
                       Case{1, 1, -1, -1, 1000, 0x4000}, Case{-5, 0, 0, 0, 1000, 0x2000},
                       Case{-5, 0, 0, 0, -10, 0x1000}}) {
    SCOPED_TRACE(c.mask);
    ClearLevel();
    CheapPreferences(c.move1, c.move2, c.move3, c.stay);
    SetFloatSlot(kAiCheapInitialBest, c.initial_best);
    Standard();
    EXPECT_EQ(PlanCheapest(), c.mask);
  }
}

// An obstacle ends the rating (no ground replacement follows); a ground hit
// replaces everything added before (here the pull to the home column) by the
// carried move's cost.
TEST_F(AiInputSourceTest, CheapestMoveObstacleAndGround) {
  struct Case {
    bool blocker, ground, away_from_home, hazard;
    int32_t mask;
  };
  for (const Case c :
       {Case{false, true, false, false, 0x1000}, Case{true, true, false, false, 0x2000},
        Case{false, false, false, true, 0x2000}, Case{false, false, true, false, 0x4000},
        Case{false, true, true, false, 0x1000}}) {
    SCOPED_TRACE(::testing::Message() << c.blocker << c.ground << c.away_from_home << c.hazard);
    ClearLevel();
    CheapPreferences(5, 5, 5, 5);
    if (c.hazard) Hazard(6, 10);
    const int32_t column = c.away_from_home ? 12 : 10;
    if (c.blocker) Blocker(6, column, 5, column);
    if (c.ground) Ground(6, column);
    Standard();
    Place(5, column);
    // Two columns from home: 20 for moves 0, 1 and staying, 30 for move 2, 10
    // for move 3.
    source_->centreWeight = c.away_from_home ? 10.0f : 0.0f;
    EXPECT_EQ(PlanCheapest(), c.mask);
  }
}

// The cheapest move's side edges: columns 0 and 20 cost, 1 and 19 do not.
TEST_F(AiInputSourceTest, CheapestMoveSideEdges) {
  struct Case {
    int32_t column;
    int32_t mask;
  };
  for (const Case c : {Case{20, 0x4000}, Case{0, 0x8000}, Case{19, 0x1000}, Case{1, 0x1000}}) {
    SCOPED_TRACE(c.column);
    ClearLevel();
    CheapPreferences(0, 0, 0, 0);
    Standard();
    Place(5, c.column);
    EXPECT_EQ(PlanCheapest(), c.mask);
  }
}

// Two hazards near a landing point add the hazard cost once.
TEST_F(AiInputSourceTest, CheapestMoveAddsAtMostOneHazardCost) {
  struct Case {
    float hazard_cost;
    int32_t mask;
  };
  for (const Case c : {Case{50, 0x1000}, Case{80, 0x2000}}) {
    ClearLevel();
    CheapPreferences(75, 75, 75, 75);
    SetFloatSlot(kAiCheapHazardCost, c.hazard_cost);
    Hazard(6, 10);
    Hazard(6, 10);
    Standard();
    EXPECT_EQ(PlanCheapest(), c.mask);
  }
}

// Cost-based hop: a ground hit adds its cost to what came before.
TEST_F(AiInputSourceTest, ChoiceGroundHitAddsItsCost) {
  struct Case {
    float w0;
    bool ground;
    int32_t mask;
  };
  for (const Case c :
       {Case{-10, false, 0x1000}, Case{-10, true, 0x2000}, Case{-30, true, 0x1000}}) {
    SCOPED_TRACE(c.w0);
    ClearLevel();
    Standard();
    if (c.ground) Ground(6, 11);  // row 6 drifts: the column moves on, the probe does not
    if (c.ground) Ground(6, 10);
    SetWeights({c.w0, 0, 0, 0, 0});
    EXPECT_EQ(ChooseHop(), c.mask);
  }
}

// The spawned item within reach of move 1's landing ends the rating: moves 2 to
// 4 keep 0.
TEST_F(AiInputSourceTest, ChoiceSpawnedItemEndsTheRating) {
  struct Case {
    bool item;
    int32_t mask;
  };
  for (const Case c : {Case{false, 0x1000}, Case{true, 0x8000}}) {
    ClearLevel();
    Standard();
    SetWeights({10, 10, 20, 20, 10});  // 2 and 3 are halved: no drift in row 5
    SetRider(0);
    if (c.item) {
      engine::GameObject *item = MakeObject("item");
      item->transform->local_position = {X(10), 0.0f, Z(4)};
      SetRider(item->wrapper);
    }
    EXPECT_EQ(ChooseHop(), c.mask);
  }
}

// Nothing below the start value keeps move 0, and the cut-off then decides
// about the word.
TEST_F(AiInputSourceTest, ChoiceCutOffAndStartValue) {
  struct Case {
    float weight, start_best, cut_off;
    int32_t mask;
  };
  for (const Case c : {Case{95, 1000, 90, 0}, Case{0, -1, 0, 0}, Case{0, -1, 90, 0x1000},
                       Case{-1, 1000, 90, 0x1000}}) {
    SCOPED_TRACE(::testing::Message() << c.weight << " " << c.start_best << " " << c.cut_off);
    ClearLevel();
    SetFloatSlot(kAiChoiceStartBest, c.start_best);
    SetFloatSlot(kAiChoiceCutOff, c.cut_off);
    Standard();
    SetWeights({c.weight, c.weight, c.weight * 2, c.weight * 2, c.weight});
    source_->base.buttonState.buttons = 0x77;
    EXPECT_EQ(ChooseHop(), c.mask);
  }
}

// The carried move's side edge: drifted columns 1 to 20 are free, 0 and 21
// cost.
TEST_F(AiInputSourceTest, CarrierMoveSideEdgeAfterDrift) {
  struct Case {
    int32_t column;
    Vector3 hop;  // forward lands in a row drifting +1, back in one drifting -1
    bool penalised;
  };
  const Vector3 forward{0, 0, 1}, back{0, 0, -1}, side{1, 0, 0};
  Standard();
  for (const Case c :
       {Case{19, forward, false}, Case{20, forward, true}, Case{21, back, false},
        Case{18, side, false}, Case{19, side, false}, Case{20, side, true}, Case{0, back, true}}) {
    SCOPED_TRACE(c.column);
    Place(5, 10);
    const float base = CarrierCost(c.hop);
    Place(5, c.column);
    EXPECT_FLOAT_EQ(CarrierCost(c.hop) - base, c.penalised ? SlotFloatValue(kAiEdgePenalty) : 0);
  }
}

// First safe hop: directions in the order 0x1000, 0x2000, 0x4000, 0x8000; a
// blocked or threatened direction is skipped; with none safe the word stays.
TEST_F(AiInputSourceTest, FirstSafeHopOrderAndMasks) {
  struct Case {
    int blocked;  // the first n directions are blocked
    bool hazard_on_next;
    int32_t mask;
  };
  const int32_t rows[] = {6, 4, 5, 5};
  const int32_t columns[] = {10, 10, 9, 11};
  for (const Case c : {Case{0, false, 0x1000}, Case{1, false, 0x2000}, Case{2, false, 0x4000},
                       Case{3, false, 0x8000}, Case{4, false, 0x77}, Case{1, true, 0x4000}}) {
    SCOPED_TRACE(c.mask);
    for (int d = 0; d < c.blocked; ++d) Blocker(rows[d], columns[d], 5, 10);
    if (c.hazard_on_next) Hazard(rows[c.blocked], columns[c.blocked]);
    Standard();
    source_->base.buttonState.buttons = 0x77;
    script().Call(fn::AiInputSource_DecideFirstSafeHop, source_);
    EXPECT_EQ(Buttons(), c.mask);
    ClearLevel();
  }
}

// The claim probe: a trigger nobody or another player owns is claimable.
TEST_F(AiInputSourceTest, CellClaimByTriggerOwner) {
  struct Case {
    int32_t owner;  // -99: no trigger under the cell
    bool claimable;
  };
  MakePlayer(5, 10);  // player 1: owner value 2
  for (const Case c : {Case{0, true}, Case{2, false}, Case{3, true}, Case{5, false},
                       Case{-1, false}, Case{-99, false}}) {
    SCOPED_TRACE(c.owner);
    engine::GameObject *cell = Box(kClaimLayer, {X(11), 0.0f, Z(6)}, 0.5f);
    if (c.owner != -99) {
      const gref<TwoStateTrigger> t(AddBehaviour(cell, "TwoStateTrigger"));
      t->index = c.owner;
    }
    const float score =
        script().Call<float>(fn::AiInputSource_ScoreCellClaim, source_, 6.0f, 11.0f);
    EXPECT_EQ(score, SlotFloatValue(c.claimable ? kAiClaimableScore : kAiNotClaimableScore));
    eng().scene().Destroy(cell->wrapper);
    Step();
  }
}

TEST_F(AiInputSourceTest, TargetDistanceGivesUpWhenCarriedOrFull) {
  MakePlayer(5, 10);
  const float unavailable = SlotFloatValue(kAiUnavailableScore);
  auto score = [&](float row, float column) {
    return script().Call<float>(fn::AiInputSource_ScoreTargetDistance, source_, row, column);
  };
  EXPECT_EQ(score(3, 3), SlotFloatValue(kAiNoTargetScore));
  engine::GameObject *target = MakeObject("target");
  target->transform->local_position = {X(7), 0, Z(2)};
  source_->actionTarget = gref<Object>(target->wrapper);
  EXPECT_EQ(score(3, 3), 5.0f);  // |7 - 3| + |2 - 3|
  EXPECT_EQ(score(2, 7), 0.0f);
  EXPECT_EQ(score(SlotFloatValue(kAiTargetRowLimit), 7), unavailable);
  source_->characterCarried = true;
  EXPECT_EQ(score(2, 7), unavailable);
}

// The decision binding: PlayStart (2) binds the planner; GameOver (5) restores
// the idle one except in mode 5; Restart (6) always does; the others leave it.
TEST_F(AiInputSourceTest, ManagerEventsSwitchTheDecisionBinding) {
  auto call = [this](int event) {
    const script::Fn<void(gref<AiInputSource>)> *ops[] = {
        &fn::AiInputSource_OnManagerEvent1, &fn::AiInputSource_OnManagerEvent2,
        &fn::AiInputSource_OnManagerEvent3, &fn::AiInputSource_OnManagerEvent4,
        &fn::AiInputSource_OnManagerEvent5, &fn::AiInputSource_OnManagerEvent6};
    script().Call(*ops[event - 1], source_);
  };
  struct Case {
    int32_t mode;
    std::vector<int> events;
    bool planner;
  };
  const std::vector<Case> cases = {
      {0, {}, false},        {0, {2}, true},
      {0, {2, 5}, false},    {5, {2, 5}, true},
      {5, {2, 5, 6}, false}, {0, {2, 1, 3, 4}, true},
      {0, {6, 2}, true},     {0, {5, 6, 1, 3, 4}, false},
  };
  for (const Case &c : cases) {
    Manager()->mode = c.mode;
    ClearLevel();
    MakePlayer(5, 10);
    for (int e : c.events) call(e);
    EXPECT_EQ(BoundMethod(source_->decisionDelegate.get()),
              c.planner ? fn::AiInputSource_Think.address : fn::AiInputSource_Idle.address);
  }
}

TEST_F(AiInputSourceTest, RivalActionDrawsAnotherPlayerAndDropsItWhenNotNeeded) {
  bool needs = true;
  script().BindStub(stub::PlayerCharacter_NeedsTarget, [&](uint32_t) { return needs; });
  engine::GameObject *rival = MakeObject("rival");
  std::vector<int32_t> asked;
  Redirect(fn::CentralManager_GetActiveCharacterObject, [&](uint32_t, int32_t player) {
    asked.push_back(player);
    return rival->wrapper;
  });
  MakePlayer(5, 10, 2);
  source_->playerCount = 4;
  Draws({2, 2, 3});
  script().Call(fn::AiInputSource_DoActionOnRival, source_);
  EXPECT_EQ(actions_, 1);
  EXPECT_EQ(Ranges().back(), std::make_pair(0, 4));
  EXPECT_EQ(DrawsLeft(),
            0u);  // 2 is the character's own index: drawn again until 3
  EXPECT_EQ(asked, std::vector<int32_t>{3});
  EXPECT_EQ(source_->actionTarget.raw, rival->wrapper);
  needs = false;
  script().Call(fn::AiInputSource_DoActionOnRival, source_);
  EXPECT_EQ(source_->actionTarget.raw, 0u);
  // No other index below the count: no draw at all.
  needs = true;
  source_->playerCount = 1;
  character_->playerIndex = 0;
  const size_t before = Ranges().size();
  script().Call(fn::AiInputSource_DoActionOnRival, source_);
  EXPECT_EQ(Ranges().size(), before);
  EXPECT_EQ(actions_, 3);
}


// A missing character matters only to the modes that read its player index:
// modes 3 and 0 raise the null-reference error, the others tune and keep the
// home column.
TEST_F(AiInputSourceTest, SetUpWithoutACharacterReadsItsIndexOnlyForThePerPlayerModes) {
  struct Case {
    int32_t mode;
    bool raises;
  };
  for (const Case c : {Case{3, true}, Case{0, true}, Case{5, false}, Case{9, false}}) {
    SCOPED_TRACE(c.mode);
    Manager()->mode = c.mode;
    source_ = MakeSource();
    if (c.raises) {
      EXPECT_EQ(RaisedKind([&] { script().Call(fn::AiInputSource_SetUpForLevel, source_); }),
                managed::ExceptionKind::kNullReference);
      continue;
    }
    script().Call(fn::AiInputSource_SetUpForLevel, source_);
    EXPECT_EQ(source_->homeColumn.get(), 10);
    if (c.mode == 5) {
      EXPECT_EQ(source_->centreWeight.get(), SlotFloatValue(kAiModeBCentreWeight));
    }
  }
}

// The free planner's cost of one hop ahead, term by term: the last row, the
// hop past the goal column from row 10, the board's side edges after the drift,
// the hazards of the landing row (once), the platforms of the landing row (each
// by its own extent, also in a row that holds hazards) and the goals within
// reach, whose free one replaces the whole cost.
TEST_F(AiInputSourceTest, ChoiceCostOfAHopAheadTermByTerm) {
  enum Extra { kNone, kGoalColumn11, kHazardHere, kTwoHazards, kHazardNext, kHazardFar,
               kPlatformHere, kPlatformNext, kPlatformNearInMixedRow, kFreeGoal, kTakenGoal,
               kBlockedGoalRay };
  struct Case {
    const char *name;
    int32_t row, column;  // the character's cell; move 0 lands one row ahead
    Extra extra;
    float cost;
  };
  const Case cases[] = {
      {"plain", 4, 10, kNone, 0},
      {"last row", 11, 10, kNone, 6},
      {"past the goal column from row 10", 10, 12, kGoalColumn11, 3},
      {"on the goal column from row 10", 10, 11, kGoalColumn11, 0},
      {"right edge", 4, 20, kNone, 40},
      {"inside the right edge", 4, 19, kNone, 0},
      {"drifted onto the right edge", 5, 19, kNone, 40},
      {"drifted onto the left edge", 6, 1, kNone, 40},
      {"drifted inside the left edge", 6, 2, kNone, 0},
      {"hazard on the landing cell", 4, 10, kHazardHere, 50},
      {"two hazards count once", 4, 10, kTwoHazards, 50},
      {"hazard next to it", 4, 10, kHazardNext, 50},
      {"hazard two cells away", 4, 10, kHazardFar, 0},
      {"platform on the landing cell", 4, 10, kPlatformHere, -3},
      {"platform next to it", 4, 10, kPlatformNext, 0},
      {"platform by its own extent beside a hazard", 4, 10, kPlatformNearInMixedRow, -3},
      {"free goal replaces the cost", 4, 10, kFreeGoal, -20},
      {"taken goal", 4, 10, kTakenGoal, 12},
      {"goal with the goal ray blocked", 4, 10, kBlockedGoalRay, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearLevel();
    const int32_t row = c.row + 1;  // the landing row; its drift is 0 in rows 5, 11 and 12
    switch (c.extra) {
      case kNone: break;
      case kGoalColumn11: Goal(12, 11); break;
      case kHazardHere: Hazard(row, c.column); break;
      case kTwoHazards: Hazard(row, c.column); Hazard(row, c.column); break;
      case kHazardNext: Hazard(row, c.column + 1); break;
      case kHazardFar: Hazard(row, c.column + 2); break;
      case kPlatformHere: AddKind(kAiClassCarrier, row, c.column, true, "carrier"); break;
      case kPlatformNext: AddKind(kAiClassCarrier, row, c.column + 1, true, "carrier"); break;
      case kPlatformNearInMixedRow:
        // The hazard's extent (0.5) would give the platform the radius 0.0625,
        // its own (-0.25) gives 0.25: at 0.16 only its own reaches.
        Hazard(row, c.column + 6);
        ShiftX(AddKind(kAiClassCarrier, row, c.column, true, "carrier"), 0.4f);
        break;
      case kFreeGoal: Goal(row, c.column); break;
      case kTakenGoal: Goal(row, c.column, true); break;
      case kBlockedGoalRay:
        Goal(row, c.column);
        Box(kGoalRayLayer, {X(c.column), 0.5f, (Z(c.row) + Z(row)) / 2}, 0.2f);
        break;
    }
    MakePlayer(c.row, c.column);
    ExpectMove0Cost(c.cost);
  }
}

// Staying: the side costs before the drift (columns below 2 or above 19) and
// after it (below 3, or 19 and more, and the board's edges).
TEST_F(AiInputSourceTest, ChoiceCostOfStayingAtTheSides) {
  struct Case {
    int32_t row, column;  // rows 5 (no drift) and 6 (drift +1)
    float stay, move0;    // move 0 lands one row ahead, with its own side cost
  };
  for (const Case c : {Case{5, 10, 0, 0}, Case{5, 1, 6, 0}, Case{5, 2, 2, 0}, Case{6, 2, 0, 0},
                       Case{5, 19, 2, 40}, Case{5, 18, 0, 0}, Case{6, 18, 2, 0},
                       Case{5, 20, 46, 40}}) {
    SCOPED_TRACE(::testing::Message() << c.row << "/" << c.column);
    ClearLevel();
    MakePlayer(c.row, c.column);
    EXPECT_TRUE(StayCostsAtLeast(c.stay - c.move0));
    EXPECT_FALSE(StayCostsAtLeast(c.stay - c.move0 + 0.01f));
  }
}

// The carried hop's cost: step and direction weight (by the flow of the current
// row), the rows ahead without a platform left of the limit, the hazards and
// platforms of the landing row (each platform by its own extent) and a goal
// within reach, which replaces the cost but not a blocked hop's.
TEST_F(AiInputSourceTest, CarrierMoveCostTermByTerm) {
  enum Extra { kNone, kTwoHazards, kPlatformHere, kPlatformNearInMixedRow, kPlatformAhead,
               kPlatformAheadAtLimit, kGoalHere, kGoalNext, kBlockedGoal };
  struct Case {
    const char *name;
    int32_t row, column;
    Vector3 hop;
    Extra extra;
    float cost;
  };
  const Vector3 ahead{0, 0, 1}, back{0, 0, -1}, right{1, 0, 0}, odd{0.5f, 0, 0};
  const Case cases[] = {
      // 1 step + weight 0 + six rows ahead (6 to 11) without a platform.
      {"ahead", 5, 10, ahead, kNone, 4},
      {"to the last row", 11, 10, ahead, kNone, 1},
      {"to the second-to-last row", 10, 10, ahead, kNone, 1.5f},
      {"back to row 0", 1, 10, back, kNone, 10},  // weight 3, twelve rows ahead
      // weight 1 in a row without drift, 0.5 in one drifting -1; seven or eight rows ahead.
      {"right", 5, 10, right, kNone, 5.5f},
      {"right from a row drifting back", 4, 10, right, kNone, 5.5f},
      {"matching no hop vector", 5, 10, odd, kNone, 6.5f},
      {"two hazards count once", 5, 10, ahead, kTwoHazards, 54},
      // The landing row now has a platform: five rows ahead are left.
      {"platform on the landing cell", 5, 10, ahead, kPlatformHere, 0.5f},
      {"platform by its own extent beside a hazard", 5, 10, ahead, kPlatformNearInMixedRow, 0.5f},
      {"platform in a row ahead", 5, 10, ahead, kPlatformAhead, 3.5f},
      {"platform ahead at the limit", 5, 10, ahead, kPlatformAheadAtLimit, 4},
      {"goal on the landing cell", 5, 10, ahead, kGoalHere, -20},
      {"goal next to it", 5, 10, ahead, kGoalNext, 4},
      {"blocked with a goal", 5, 10, ahead, kBlockedGoal, 101},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearLevel();
    switch (c.extra) {
      case kNone: break;
      case kTwoHazards: Hazard(6, 10); Hazard(6, 10); break;
      case kPlatformHere: AddKind(kAiClassCarrier, 6, 10, true, "carrier"); break;
      case kPlatformNearInMixedRow:
        Hazard(6, 16);
        ShiftX(AddKind(kAiClassCarrier, 6, 10, true, "carrier"), 0.4f);
        break;
      case kPlatformAhead: AddKind(kAiClassCarrier, 8, 19, true, "carrier"); break;
      case kPlatformAheadAtLimit: AddKind(kAiClassCarrier, 8, 20, true, "carrier"); break;
      case kGoalHere: Goal(6, 10); break;
      case kGoalNext: Goal(6, 11); break;
      case kBlockedGoal: Goal(6, 10); Blocker(6, 10, 5, 10); break;
    }
    MakePlayer(c.row, c.column);
    EXPECT_FLOAT_EQ(CarrierCost(c.hop), c.cost);
  }
}

// The cell score of the remaining modes: the distance to the first live one of
// the action target, the spawned target and the variant target, else a random
// score in [0, 5).
TEST_F(AiInputSourceTest, AnyTargetDistanceTakesTheFirstLiveTarget) {
  MakePlayer(5, 10);
  auto set_target = [&](uint32_t offset, uint32_t go) {
    managed::EnsureClassInitialized(script().ctx(), Slot(kClassAiInputSource));
    script().Write<uint32_t>(managed::StaticFields(Slot(kClassAiInputSource)) + offset, go);
  };
  auto at = [&](int32_t row, int32_t column) {
    engine::GameObject *go = MakeObject("target");
    go->transform->local_position = {X(column), 0, Z(row)};
    return go->wrapper;
  };
  auto score = [&] {
    return script().Call<float>(fn::AiInputSource_ScoreAnyTargetDistance, source_, 3.0f, 3.0f);
  };
  Draws({3});
  EXPECT_EQ(score(), 3.0f);
  EXPECT_EQ(Ranges().back(), std::make_pair(0, 5));
  set_target(offsetof(AiInputSourceStatics, VariantAiTarget), at(3, 7));
  EXPECT_EQ(score(), 4.0f);
  set_target(offsetof(AiInputSourceStatics, TargetObject), at(1, 3));
  EXPECT_EQ(score(), 2.0f);
  source_->actionTarget = gref<Object>(at(3, 3));
  EXPECT_EQ(score(), 0.0f);
}

// The tagged-target action searches only while it has no live target.
TEST_F(AiInputSourceTest, TaggedTargetActionKeepsALiveTarget) {
  MakePlayer(5, 10);
  engine::GameObject *tagged = MakeObject("target");
  tagged->tag = SlotText(kAiTargetTag);
  engine::GameObject *kept = MakeObject("target");
  source_->actionTarget = gref<Object>(kept->wrapper);
  script().Call(fn::AiInputSource_DoActionOnTaggedTarget, source_);
  EXPECT_EQ(source_->actionTarget.raw, kept->wrapper);
  EXPECT_FALSE(source_->taggedTargets);
  EXPECT_EQ(actions_, 1);
  eng().scene().Destroy(kept->wrapper);
  Step();
  script().Call(fn::AiInputSource_DoActionOnTaggedTarget, source_);
  EXPECT_EQ(source_->actionTarget.raw, tagged->wrapper);
  ASSERT_TRUE(source_->taggedTargets);
  EXPECT_EQ(source_->taggedTargets.get()->length(), 1u);
  EXPECT_EQ(actions_, 2);
}

// Columns from a far or not-a-number position saturate; the planners' sums and
// differences of them wrap as the console's do, and the side costs still apply.
TEST_F(AiInputSourceTest, SaturatedColumnsWrapInThePlanners) {
  struct Case {
    float x;
    int32_t row;  // 5: move 0 lands in row 6 (drift +1); 6: in row 7 (drift -1)
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{1e30f, 5}, Case{-1e30f, 6}, Case{nan, 6}, Case{nan, 5}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "/" << c.row);
    ClearLevel();
    MakePlayer(c.row, 10);
    character_go_->transform->local_position.x = c.x;
    // Every move of the free planner lands off the board.
    SetWeights({0, 0, 0, 0, 0});
    SetFloatSlot(kAiChoiceCutOff, 40.0f);
    EXPECT_EQ(ChooseHop(), 0);
    SetFloatSlot(kAiChoiceCutOff, 40.01f);
    EXPECT_EQ(ChooseHop(), 0x1000);  // moves 0 to 3 cost 40 each: the first wins
    // The carried cost: the side edge after the drift.
    EXPECT_GE(CarrierCost(Vector3{0, 0, 1}), SlotFloatValue(kAiEdgePenalty));
    // The cheapest move's pull to the home column: every move is about 2^31
    // columns from home, none below the initial best, so move 0 stands.
    source_->centreWeight = 1.0f;
    EXPECT_EQ(PlanCheapest(), 0x1000);
  }
}

}  // namespace
}  // namespace game_test
