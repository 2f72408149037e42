// AiInputSource's decisions: the decision step with its action timer and goal
// refresh, the cheapest-move planner (carried case), the cost-based hop choice
// (free case), the hop cost of a carried move, and the first-safe-hop decision.
// Every planner writes the whole button word once.
#include <bit>

#include "computer_players/ai_input_source.h"
#include "computer_players/ai_input_source_ops.h"
#include "utility/ray_query_helpers.h"

using namespace ai;

namespace {

// Rates the moves open to the character and turns the chosen one into the button word.
// AiInputSource_Think runs the timer, refreshes the goal column, then hands over to one of two
// planners by whether the character is carried. Both planners sum costs for four hops and staying
// put, and the lowest sum wins; the carried one replaces its sum with
// AiInputSource_ScoreCarrierMove's result where the ground probe hits. They share per-row lists
// indexed by the landing row, in which a hazard's position in its list also finds its extent.
// AiInputSource_DecideFirstSafeHop compares no costs and takes the first direction that passes its
// tests.
Vector3 Sum(Frame &f, const Vector3 &a, const Vector3 &b) {
  return stub::Vector3_op_Addition(f, a, b);
}

// The planar distance of a point to an object's position.
float DistanceTo(Frame &f, gref<AiInputSource> self, const Vector3 &point, uint32_t object) {
  return fn::AiInputSource_PlanarDistance(f, self, point, PositionOf(f, object));
}

// Throws on a null array, so callers can read the length without a check of their own.
gref<ArrayOf<gref<GoalBay>>> Goals(gref<AiInputSource> self) {
  const gref<ArrayOf<gref<GoalBay>>> goals = self->goals.get();
  if (!goals) managed::ThrowNullReference();
  return goals;
}

// A moving object is near a point when power(scale x (extent + speed x
// (interval + margin)), exponent) is at least the planar distance (a distance
// that is not a number is never near).
bool Near(Frame &f, gref<AiInputSource> self, const Vector3 &point, uint32_t object, float extent,
          float speed, float margin, float exponent) {
  // The sum stays in double and is narrowed once, just before the power. With scale 1, extent 1,
  // speed 2, interval 0.25, margin 0.25 and exponent 2, inner is 1 + 2 x 0.5 = 2 and the radius is
  // 4.
  const double inner =
      script::Widen(extent) +
      script::Widen(speed) * (script::Widen(self->decisionInterval.get()) + script::Widen(margin));
  const float radius =
      Pow(f, script::ToSingle(script::Widen(self->hazardScale.get()) * inner), exponent);
  return radius >= DistanceTo(f, self, point, object);
}

bool ActiveObject(Frame &f, uint32_t object) {
  return stub::GameObject_get_activeSelf(f, GameObjectOf(f, object));
}

// The delegate takes the row first and the column second, both as floats.
float CellScore(Frame &f, gref<AiInputSource> self, int32_t row, int32_t column) {
  return managed::InvokeDelegate<float>(f, self->cellScoreDelegate.get(), static_cast<float>(row),
                                        static_cast<float>(column));
}

// Callers use the sign: a positive value shifts the expected column up by one, a negative one
// shifts it down by one, and zero leaves it alone.
int32_t Flow(gref<AiInputSource> self, int32_t row) {
  return self->rowKinds.get()->at(static_cast<uint32_t>(row));
}

}  // namespace

// One decision step. The timer gates only the action delegate; a planner runs on each call,
// whichever timer branch was taken.
void AiInputSource_Think(Frame &f, gref<AiInputSource> self) {
  const int32_t c =
      stub::Mathf_ClampInt(f, ColumnOf(self, CharacterPosition(f, self)), 0, kAiLastColumn);
  const float timer = self->actionTimer;
  // The second test sends a timer that is not a number down the counting branch, where subtracting
  // leaves it not a number, so it does not trigger the delegate.
  if (timer > SlotFloat(f, kAiActionThreshold) || timer != timer) {
    const double step = script::Widen(stub::Time_get_deltaTime(f)) *
                        script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
    self->actionTimer = script::ToSingle(script::Widen(timer) - step);
  } else {
    // The delegate runs before the timer is reloaded, so an interval it changes applies at once,
    // while a timer value it writes is overwritten.
    managed::InvokeDelegate(f, self->actionDelegate.get());
    self->actionTimer = self->actionInterval.get();
  }
  // Reaching the goal column is what triggers a new search. It comes before the planners because
  // AiInputSource_ChooseHopByCost reads goalColumn.
  if (c == self->goalColumn) fn::AiInputSource_RefreshGoalColumn(f, self);
  if (self->characterCarried) {
    fn::AiInputSource_PlanCheapestMove(f, self);
  } else {
    fn::AiInputSource_ChooseHopByCost(f, self);
  }
}

// From the current goal on, cyclically past every taken goal; gives up after
// one step more than there are goals. The column of the goal it settles on
// becomes the goal column.
void AiInputSource_RefreshGoalColumn(Frame &f, gref<AiInputSource> self) {
  const gref<ArrayOf<gref<GoalBay>>> goals = Goals(self);
  const int32_t count = static_cast<int32_t>(goals->length());
  uint32_t goal = goals->at(static_cast<uint32_t>(self->goalIndex.get())).address;
  int32_t steps = 0;
  // goalIndex is stored at each step, so the next refresh resumes from the goal found here. With
  // five goals all taken and a start at index 2, the walk visits 3, 4, 0, 1, 2, 3 and stops on the
  // sixth step, leaving index 3 and that taken goal's column.
  while (GoalTaken(f, goal)) {
    int32_t next = self->goalIndex + 1;
    if (next == count) next = 0;
    self->goalIndex = next;
    goal = goals->at(static_cast<uint32_t>(next)).address;
    ++steps;
    if (steps > count) break;
  }
  self->goalColumn = ColumnOf(self, PositionOf(f, goal));
}

// Fills one cost per move, then picks the lowest. Tests run in a fixed order, and a blocked move
// or a ground hit ends the rating of that move early, before the hazard lists are read.
void AiInputSource_PlanCheapestMove(Frame &f, gref<AiInputSource> self) {
  Vector3 moves[kAiMoveCount];
  // Each vector takes three consecutive slots, so move i starts at offset 3 x i. The fifth move is
  // the zero vector, which means staying.
  for (int32_t i = 0; i < 4; ++i) moves[i] = SlotVector(f, kAiCheapHopVectors + 3 * i);
  moves[4] = Vector3{0.0f, 0.0f, 0.0f};
  const Vector3 position = CharacterPosition(f, self);
  // The parity of the current row, not of the landing row, selects the preferences of moves 2 and
  // 3.
  const bool even = RowOf(f, self, position) % 2 == 0;
  const float preferences[kAiMoveCount] = {
      0.0f, SlotFloat(f, kAiCheapMove1Preference),
      SlotFloat(f, even ? kAiCheapMove2EvenPreference : kAiCheapMove2OddPreference),
      SlotFloat(f, even ? kAiCheapMove3EvenPreference : kAiCheapMove3OddPreference),
      SlotFloat(f, kAiCheapStayPreference)};
  // Entries are read before they are first written, so the sums rely on a new managed array being
  // filled with zeros.
  Array<float> costs = managed::NewArray<float>(kAiMoveCount);
  const gref<AiInputSourceStatics> targets = AiTargets(f);

  for (int32_t i = 0; i < kAiMoveCount; ++i) {
    const uint32_t index = static_cast<uint32_t>(i);
    const Vector3 t = Sum(f, CharacterPosition(f, self), moves[i]);
    const int32_t row = RowOf(f, self, t);
    const int32_t column = ColumnOf(self, t);
    float cost = costs->at(index);
    if (column <= 0 || column >= kAiLastColumn) {
      cost = Add(cost, script::Widen(SlotFloat(f, kAiCheapEdgeCost)));
    }
    cost = Add(cost, script::Widen(preferences[i]));
    // The cost grows with the distance from the home column on either side: home 10 and landing
    // column 7 give 3 times centreWeight.
    const int32_t away = AbsInt(ColumnMinus(column, self->homeColumn));
    cost = Add(cost,
               script::Widen(self->centreWeight.get()) * script::Widen(static_cast<float>(away)));
    cost = Add(cost, script::Widen(self->scoreWeight.get()) *
                         script::Widen(CellScore(f, self, row, column)));
    // The sum so far is stored before the probes, so a move that passes all later tests already
    // has its final cost in the array.
    costs->set(index, cost);
    if (fn::RayQueryHelpers_RaycastMask4000(f, CharacterPosition(f, self), moves[i],
                                            SlotFloat(f, kAiCheapObstacleLength))) {
      costs->set(index, Add(cost, script::Widen(SlotFloat(f, kAiCheapBlockedCost))));
      continue;
    }
    // A hit discards the sum built above instead of adding to it: a sum of 7 and a carrier score
    // of 3 leave 3.
    if (fn::RayQueryHelpers_RaycastMask10(f, t, SlotVector(f, kAiCheapGroundDirection),
                                          SlotFloat(f, kAiCheapGroundLength))) {
      costs->set(index, fn::AiInputSource_ScoreCarrierMove(f, self, moves[i]));
      continue;
    }
    const uint32_t mover = targets->RiderAiTarget.raw;
    if (Live(f, mover) && ActiveObject(f, mover) &&
        Near(f, self, t, mover, SlotFloat(f, kAiMoverExtent), SlotFloat(f, kAiMoverSpeed),
             SlotFloat(f, kAiMoverMargin), SlotFloat(f, kAiMoverExponent))) {
      // The local sum is updated as well as the array, because the hazard loop below starts from
      // it; otherwise a hazard would erase the mover's cost.
      cost = Add(cost, script::Widen(SlotFloat(f, kAiMoverCost)));
      costs->set(index, cost);
    }
    const gref<managed::List> hazards = RowList(self->rowHazards.get(), row);
    const gref<managed::List> extents = RowList(self->rowExtents.get(), row);
    const float speed = self->rowSpeeds.get()->at(static_cast<uint32_t>(row));
    const int32_t n = stub::List_get_Count(f, hazards);
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t h = stub::List_get_Item(f, hazards, k);
      // Destroyed and inactive hazards are passed over, but k still advances, which keeps hazards
      // and extents in step.
      if (!Live(f, h) || !ActiveObject(f, h)) continue;
      if (Near(f, self, t, h, ListFloat(f, extents, k), speed, SlotFloat(f, kAiCheapHazardMargin),
               SlotFloat(f, kAiCheapHazardExponent))) {
        costs->set(index, Add(cost, script::Widen(SlotFloat(f, kAiCheapHazardCost))));
        // One near hazard is enough: further ones in the row add nothing.
        break;
      }
    }
  }

  // The comparison is strict, so ties go to the lower index: costs 5, 3, 3, 9, 4 under a higher
  // starting best choose move 1. If no cost is below the starting best, move 0 is chosen.
  // kAiMoveMasks must keep the order of moves.
  float best = SlotFloat(f, kAiCheapInitialBest);
  int32_t choice = 0;
  for (int32_t i = 0; i < kAiMoveCount; ++i) {
    const float cost = costs->at(static_cast<uint32_t>(i));
    if (best > cost) {
      best = cost;
      choice = i;
    }
  }
  self->base.buttonState.buttons = kAiMoveMasks[choice];
}

// Rates the five moves in index order. That order matters: a spawned item in reach ends the
// rating, and a taken goal in reach can change goalColumn for the moves that follow.
void AiInputSource_ChooseHopByCost(Frame &f, gref<AiInputSource> self) {
  Vector3 moves[kAiMoveCount];
  for (int32_t i = 0; i < 4; ++i) moves[i] = SlotVector(f, kAiChoiceHopVectors + 3 * i);
  moves[4] = Vector3{0.0f, 0.0f, 0.0f};
  const int32_t row_now = RowOf(f, self, CharacterPosition(f, self));
  const int32_t flow_now = Flow(self, row_now);

  float w[kAiMoveCount] = {};
  const gref<ArrayOf<float>> direction_weights = self->moveWeights.get();
  // A weight array shorter than five leaves the remaining weights at zero.
  for (uint32_t i = 0; i < direction_weights->length(); ++i) w[i] = direction_weights->at(i);
  // Flow of the current row decides which sideways weights are divided: positive flow divides only
  // w[3], negative flow only w[2], and zero flow divides both.
  if (!(flow_now > 0)) {
    w[2] = script::ToSingle(script::Widen(w[2]) / script::Widen(SlotFloat(f, kAiFlowDivisor2)));
  }
  if (!(flow_now < 0)) {
    w[3] = script::ToSingle(script::Widen(w[3]) / script::Widen(SlotFloat(f, kAiFlowDivisor3)));
  }
  float cost[kAiMoveCount] = {};
  const gref<AiInputSourceStatics> targets = AiTargets(f);

  for (int32_t d = 0; d < kAiMoveCount; ++d) {
    const bool stay = d == 4;
    const Vector3 target = Sum(f, CharacterPosition(f, self), moves[d]);
    const int32_t row = RowOf(f, self, target);
    const Vector3 origin = CharacterPosition(f, self);
    int32_t column = ColumnOf(self, target);
    const int32_t flow = Flow(self, row);
    auto add = [&](uint32_t slot) { cost[d] = Add(cost[d], script::Widen(SlotFloat(f, slot))); };
    // This test uses the column before the drift below, while the near-edge test further down uses
    // the drifted one. Staying at column 1 without flow meets both conditions and pays both costs.
    if (stay && (column < 2 || column > 19)) add(kAiEdgeStayCost);
    // The column is moved to where the row's flow carries the character, and the cell score and
    // later edge tests use it. The target point itself is not shifted, so the distances below are
    // measured from the undrifted landing point.
    if (flow > 0) column = ColumnPlus(column, 1);
    if (flow < 0) column = ColumnMinus(column, 1);
    if (row_now == 10 && column > self->goalColumn && !stay) add(kAiPastGoalCost);
    cost[d] = Add(cost[d], script::Widen(w[d]));
    cost[d] = Add(cost[d], script::Widen(self->scoreWeight.get()) *
                               script::Widen(CellScore(f, self, row, column)));
    if (row == 12) add(kAiLastRowCost);
    if (column <= 0 || column >= kAiLastColumn) add(kAiOffBoardCost);
    if (stay && (column < 3 || column >= 19)) add(kAiNearEdgeStayCost);

    if (fn::RayQueryHelpers_RaycastMask4000(f, origin, moves[d],
                                            SlotFloat(f, kAiChoiceProbeDistance))) {
      add(kAiChoiceBlockedCost);
      // A blocked move keeps its cost so far plus the penalty; its hazards, platforms and goals
      // are not looked at.
      continue;
    }
    if (fn::RayQueryHelpers_RaycastMask10(f, target, SlotVector(f, kAiGroundProbeVector),
                                          SlotFloat(f, kAiGroundProbeDistance))) {
      // Unlike in the carried planner, a ground hit only adds a cost and the rating goes on.
      add(kAiGroundHitCost);
    }
    // The spawned item within reach ends the whole rating: the later moves keep
    // cost 0.
    const uint32_t item = targets->RiderAiTarget.raw;
    if (Live(f, item) && ActiveObject(f, item)) {
      const double reach = script::Widen(self->hazardScale.get()) *
                           (script::Widen(SlotFloat(f, kAiItemReachBase)) +
                            script::Widen(SlotFloat(f, kAiItemReachPerSecond)) *
                                (script::Widen(self->decisionInterval.get()) +
                                 script::Widen(SlotFloat(f, kAiItemReachTimePad))));
      const float radius = Pow(f, script::ToSingle(reach), SlotFloat(f, kAiItemReachExponent));
      if (DistanceTo(f, self, target, item) <= radius) {
        add(kAiItemCost);
        break;
      }
    }
    // Hazards of the landing row, one radius for all; the cost counts once.
    const gref<managed::List> hazards = RowList(self->rowHazards.get(), row);
    const float hazard_radius =
        Pow(f, SlotFloat(f, kAiChoiceHazardRadius), SlotFloat(f, kAiChoiceHazardExponent));
    const int32_t nh = stub::List_get_Count(f, hazards);
    for (int32_t j = 0; j < nh; ++j) {
      const uint32_t h = stub::List_get_Item(f, hazards, j);
      // Only destroyed hazards are skipped; an inactive one still counts here, unlike in
      // AiInputSource_PlanCheapestMove.
      if (stub::Object_op_Equality(f, h, 0)) continue;
      if (DistanceTo(f, self, target, h) <= hazard_radius) {
        add(kAiChoiceHazardCost);
        break;
      }
    }
    // Platforms of the landing row, each measured with its own extent: the row's
    // extents list its hazards first, so platform m's is entry (hazard count + m).
    // A platform destroyed since the analysis is skipped.
    const gref<managed::List> platforms = RowList(self->rowCarriers.get(), row);
    const gref<managed::List> extents = RowList(self->rowExtents.get(), row);
    const int32_t np = stub::List_get_Count(f, platforms);
    for (int32_t m = 0; m < np; ++m) {
      const uint32_t p = stub::List_get_Item(f, platforms, m);
      if (!Live(f, p)) continue;
      const float dist = DistanceTo(f, self, target, p);
      // With three hazards in the row, platform 0 reads extent 3 and platform 1 reads extent 4.
      // The trim is subtracted before the power, so it narrows the extent rather than the finished
      // radius.
      const float radius = Pow(f,
                               script::ToSingle(script::Widen(ListFloat(f, extents, nh + m)) -
                                                script::Widen(SlotFloat(f, kAiChoicePlatformTrim))),
                               SlotFloat(f, kAiChoicePlatformExponent));
      if (dist <= radius) {
        cost[d] = Add(cost[d], -script::Widen(SlotFloat(f, kAiChoicePlatformBonus)));
        break;
      }
    }
    // Goals within reach. A goal destroyed since the analysis is skipped.
    const gref<ArrayOf<gref<GoalBay>>> goals = Goals(self);
    for (uint32_t g = 0; g < goals->length(); ++g) {
      const uint32_t goal = goals->at(g).address;
      if (!Live(f, goal)) continue;
      if (!(DistanceTo(f, self, target, goal) <= SlotFloat(f, kAiChoiceGoalReach))) {
        continue;
      }
      // The probe starts at the character's current position in a fixed direction, so its answer
      // does not depend on the move being rated.
      if (fn::RayQueryHelpers_RaycastMask1000(f, CharacterPosition(f, self),
                                              SlotVector(f, kAiGoalProbeVector),
                                              SlotFloat(f, kAiGoalProbeDistance))) {
        add(kAiGoalBlockedCost);
      } else if (GoalTaken(f, goal)) {
        add(kAiTakenGoalCost);
        // The new goal column affects the past-goal cost of moves rated after this one; costs
        // already summed are not revised.
        fn::AiInputSource_RefreshGoalColumn(f, self);
      } else {
        // A free goal replaces the whole sum, penalties included. The break ends only the goal
        // loop, so the remaining moves are still rated.
        cost[d] = SlotFloat(f, kAiFreeGoalCost);
        break;
      }
    }
  }

  int32_t best = 0;
  float best_cost = SlotFloat(f, kAiChoiceStartBest);
  for (int32_t i = 0; i < kAiMoveCount; ++i) {
    if (cost[i] < best_cost) {
      best = i;
      best_cost = cost[i];
    }
  }
  // A lowest cost that is not below the cut-off writes 0, so no button is pressed. When no cost
  // beats the starting best, the cut-off is tested against move 0.
  self->base.buttonState.buttons =
      cost[best] < SlotFloat(f, kAiChoiceCutOff) ? kAiMoveMasks[best] : 0;
}

// The cost of a carried move along `hop`: its direction weight, the cell score,
// the side edge, the blocker, the hazards and platforms of the landing row, the
// rows ahead without a usable platform and the goals.
float AiInputSource_ScoreCarrierMove(Frame &f, gref<AiInputSource> self, Vector3 hop) {
  const Vector3 origin = CharacterPosition(f, self);
  const int32_t flow_now = Flow(self, RowOf(f, self, origin));
  const float w[4] = {0.0f, SlotFloat(f, kAiHopWeight1),
                      SlotFloat(f, flow_now < 0 ? kAiHopWeight2Negative : kAiHopWeight2),
                      SlotFloat(f, flow_now > 0 ? kAiHopWeight3Positive : kAiHopWeight3)};
  float cost = SlotFloat(f, kAiCostBase);
  // This weight stays when the hop equals none of the four vectors. If several match, the last one
  // decides.
  float weight = SlotFloat(f, kAiUnmatchedHopWeight);
  for (int32_t i = 0; i < 4; ++i) {
    if (stub::Vector3_op_Equality(f, hop, SlotVector(f, kAiCostHopVectors + 3 * i))) weight = w[i];
  }
  const Vector3 target = Sum(f, origin, hop);
  const int32_t row = RowOf(f, self, target);
  const int32_t column = ColumnOf(self, target);
  cost = Add(cost, script::Widen(SlotFloat(f, kAiStepCost)));
  cost = Add(cost, script::Widen(weight));
  cost = Add(cost, script::Widen(self->scoreWeight.get()) *
                       script::Widen(CellScore(f, self, row, column)));
  const int32_t flow = Flow(self, row);
  // The drifted column serves only the edge test; the cell score above uses the undrifted one. The
  // upper limit is one column further out than in the planners, so ending on kAiLastColumn itself
  // costs nothing here.
  const int32_t drifted =
      flow < 0 ? ColumnMinus(column, 1) : (flow > 0 ? ColumnPlus(column, 1) : column);
  if (drifted <= 0 || drifted >= kAiLastColumn + 1) {
    cost = Add(cost, script::Widen(SlotFloat(f, kAiEdgePenalty)));
  }
  if (fn::RayQueryHelpers_RaycastMask4000(f, CharacterPosition(f, self), hop,
                                          SlotFloat(f, kAiBlockerProbeDistance))) {
    return Add(cost, script::Widen(SlotFloat(f, kAiBlockedPenalty)));
  }
  // The scale multiplies hazard radii but divides platform radii, so raising it makes the rating
  // more cautious on both counts. Before the powers, with scale 1.5, a padded hazard extent of 2
  // becomes 3 and a trimmed platform value of 1.5 becomes 1.
  const double reach = script::Widen(self->hazardScale.get());
  const gref<managed::List> extents = RowList(self->rowExtents.get(), row);
  const gref<managed::List> hazards = RowList(self->rowHazards.get(), row);
  const int32_t nh = stub::List_get_Count(f, hazards);
  for (int32_t j = 0; j < nh; ++j) {
    const uint32_t h = stub::List_get_Item(f, hazards, j);
    if (stub::Object_op_Equality(f, h, 0)) continue;
    const float d = DistanceTo(f, self, target, h);
    const float r = Pow(f,
                        script::ToSingle((script::Widen(ListFloat(f, extents, j)) +
                                          script::Widen(SlotFloat(f, kAiHazardPad))) *
                                         reach),
                        SlotFloat(f, kAiHazardExponent));
    if (d <= r) {
      cost = Add(cost, script::Widen(SlotFloat(f, kAiHazardPenalty)));
      break;
    }
  }
  // Rows ahead, up to the second-to-last: each without a platform left of the
  // limit costs. A platform destroyed since the analysis does not count.
  for (int32_t k = row; k < self->rowCount - 1; ++k) {
    const gref<managed::List> platforms = RowList(self->rowCarriers.get(), k);
    const int32_t n = stub::List_get_Count(f, platforms);
    bool found = false;
    for (int32_t m = 0; m < n && !found; ++m) {
      const uint32_t p = stub::List_get_Item(f, platforms, m);
      found = Live(f, p) && PositionOf(f, p).x < SlotFloat(f, kAiPlatformLimitX);
    }
    if (!found) cost = Add(cost, script::Widen(SlotFloat(f, kAiNoPlatformPenalty)));
  }
  // Each platform of the landing row with its own extent, entry (hazard count + m).
  const gref<managed::List> platforms = RowList(self->rowCarriers.get(), row);
  const int32_t np = stub::List_get_Count(f, platforms);
  for (int32_t m = 0; m < np; ++m) {
    const uint32_t p = stub::List_get_Item(f, platforms, m);
    if (stub::Object_op_Equality(f, p, 0)) continue;
    const float d = DistanceTo(f, self, target, p);
    const double trimmed = (script::Widen(ListFloat(f, extents, nh + m)) -
                            script::Widen(SlotFloat(f, kAiPlatformTrim))) *
        script::Widen(SlotFloat(f, kAiPlatformFactor));
    const float r = Pow(f, script::ToSingle(trimmed / reach), SlotFloat(f, kAiPlatformExponent));
    if (d <= r) {
      cost = Add(cost, -script::Widen(SlotFloat(f, kAiPlatformBonus)));
      break;
    }
  }
  // A goal within reach is the whole cost. A goal destroyed since the analysis
  // is skipped.
  const gref<ArrayOf<gref<GoalBay>>> goals = Goals(self);
  for (uint32_t g = 0; g < goals->length(); ++g) {
    const uint32_t goal = goals->at(g).address;
    if (!Live(f, goal)) continue;
    if (DistanceTo(f, self, target, goal) <= SlotFloat(f, kAiGoalReach)) {
      // This overwrites hazard and platform terms alike, and the caller stores the result as the
      // move's entire cost.
      cost = SlotFloat(f, kAiGoalCost);
      break;
    }
  }
  return cost;
}

// The first of four directions that is neither blocked nor within the row-wide
// hazard radius of its landing row; with none, the word keeps its value. A
// hazard destroyed since the analysis is skipped.
void AiInputSource_DecideFirstSafeHop(Frame &f, gref<AiInputSource> self) {
  // The slot order is the priority: if direction 0 is blocked and direction 1 lands near a hazard,
  // direction 2 is taken when it passes, and direction 3 is never tried.
  for (int32_t i = 0; i < 4; ++i) {
    const Vector3 hop = SlotVector(f, kAiSafeHopVectors + 3 * i);
    const Vector3 origin = CharacterPosition(f, self);
    const Vector3 target = Sum(f, origin, hop);
    const int32_t row = RowOf(f, self, target);
    if (fn::RayQueryHelpers_RaycastMask4000(f, origin, hop, SlotFloat(f, kAiSafeProbeDistance))) {
      continue;
    }
    const float lane = self->rowSpeeds.get()->at(static_cast<uint32_t>(row));
    // The radius comes from the landing row's speed and a pad, not from individual extents, so it
    // is computed once before the hazard loop.
    const float radius =
        Pow(f,
            script::ToSingle((script::Widen(SlotFloat(f, kAiRowHazardPad)) + script::Widen(lane)) *
                             script::Widen(self->hazardScale.get())),
            SlotFloat(f, kAiRowHazardExponent));
    const gref<managed::List> hazards = RowList(self->rowHazards.get(), row);
    const int32_t n = stub::List_get_Count(f, hazards);
    bool unsafe = false;
    for (int32_t j = 0; j < n && !unsafe; ++j) {
      const uint32_t h = stub::List_get_Item(f, hazards, j);
      if (!Live(f, h)) continue;
      unsafe = DistanceTo(f, self, target, h) <= radius;
    }
    if (unsafe) continue;
    self->base.buttonState.buttons = kAiSafeHopMasks[i];
    return;
  }
}
