// AiInputSource: construction, Init, the per-frame update with its game-state
// gate and decision timer, the level analysis and mode tuning, the action
// operations, the cell scores, the planar distance and the six manager-event
// operations that re-analyse and re-bind the decision.
#include "computer_players/ai_input_source.h"

#include <bit>

#include "computer_players/ai_input_source_ops.h"
#include "carriers/rotation_follower.h"
#include "motion/steady_mover.h"
#include "triggers/two_state_trigger.h"

using namespace ai;

namespace {

ClassHandle CallbackClass(Frame &f) { return SlotClass(f, kClassCallback); }

// The delegate pairs this source's address with the method word held in the given slot, so binding
// another slot changes what Update or the planner runs without any branch there.
DelegateRef Bound(Frame &f, gref<AiInputSource> self, uint32_t method_slot) {
  return managed::NewDelegate(CallbackClass(f), self.address, SlotWord(f, method_slot));
}
// Same pairing as Bound, but of the delegate class that takes a row and a column and returns a
// score; the two kinds are not interchangeable.
DelegateRef BoundScore(Frame &f, gref<AiInputSource> self, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassAiCellScore), self.address,
                              SlotWord(f, method_slot));
}

// Copies `count` consecutive float slots, starting at `first`, into a new array, so the slots of
// one table must stay adjacent and in order.
Array<float> FloatTable(Frame &f, uint32_t first, int32_t count) {
  Array<float> a = managed::NewArray<float>(count);
  for (int32_t i = 0; i < count; ++i) a->set(static_cast<uint32_t>(i), SlotFloat(f, first + i));
  return a;
}

// Gives each row a list object of its own, so adding to one row leaves the others alone. The
// element class decides the list class: object references for hazards and carriers, floats for
// extents.
gref<ArrayOf<gref<managed::List>>> RowLists(int32_t rows, ClassHandle element) {
  const ClassHandle list_class = managed::ListClassOf(element);
  const gref<ArrayOf<gref<managed::List>>> a(managed::NewArray(list_class, rows));
  for (int32_t r = 0; r < rows; ++r) {
    a->set(static_cast<uint32_t>(r), managed::NewList(list_class));
  }
  return a;
}

// The width of an object measured from its parent: the x size of the world
// bounds of the first renderer of each run of renderers that share a transform
// parent, when that one is enabled.
float MeasuredWidth(Frame &f, uint32_t parent_transform, float initial) {
  float width = initial;
  // A zero transform means there is nothing to measure, and the caller gets its initial width back
  // unchanged.
  if (!parent_transform) return width;
  const gref<ArrayOf<gref<Object>>> renderers(stub::GameObject_GetComponentsInChildren(
      f, stub::Component_get_gameObject(f, parent_transform), SlotClass(f, kClassRenderer)));
  uint32_t previous = 0;
  for (uint32_t i = 0; i < renderers->length(); ++i) {
    const uint32_t c = renderers->at(i).address;
    const uint32_t renderer = stub::Component_get_renderer(f, c);
    if (stub::Renderer_get_enabled(f, renderer)) {
      // On the first pass `previous` is 0, which fails the truth test, so the first renderer opens
      // a run. Later ones open a run only when their transform parent differs from that of the
      // renderer just before.
      const bool new_run =
          !Live(f, previous) ||
          stub::Object_op_Inequality(
              f, stub::Transform_get_parent(f, stub::Component_get_transform(f, previous)),
              stub::Transform_get_parent(f, stub::Component_get_transform(f, c)));
      if (new_run) {
        const Bounds bounds = stub::Renderer_get_bounds(f, renderer);
        const Vector3 size = stub::Bounds_get_size(f, f.AllocValue(bounds));
        // Widths add up over the runs on top of the initial value: an initial 0 with runs
        // measuring 1.5 and 2 gives 3.5.
        width = Add(width, script::Widen(size.x));
      }
    }
    // Moves on even past a disabled renderer. If a run starts with a disabled one, its later
    // enabled siblings compare equal to it and add nothing.
    previous = c;
  }
  return width;
}

// The list stores 32-bit words, so the float goes in as its bit pattern, not as a converted
// integer; ListFloat reverses this when reading.
void AddFloat(Frame &f, gref<managed::List> list, float value) {
  stub::List_Add(f, list, std::bit_cast<uint32_t>(value));
}

// The grid distance |c - column| + |r - row| of a cell to an object, with the
// engine's float absolute value.
float GridDistance(Frame &f, gref<AiInputSource> self, uint32_t object, float row, float column) {
  // Uses the unclamped row, so an object outside the grid keeps its full distance. An object in
  // row 5, column 7 seen from cell row 3, column 10 gives |7 - 10| + |5 - 3| = 5.
  const Vector3 p = PositionOf(f, object);
  const float dc = script::ToSingle(static_cast<double>(ColumnOf(self, p)) - script::Widen(column));
  const float dr = script::ToSingle(static_cast<double>(RawRow(self, p)) - script::Widen(row));
  return script::ToSingle(script::Widen(stub::Mathf_Abs(f, dc)) +
                          script::Widen(stub::Mathf_Abs(f, dr)));
}

// Entry i - 1 of a per-player table. A computer player with index 0 (a match
// without a human player) has no entry of its own: it takes the first one.
float PerPlayer(gref<ArrayOf<float>> table, int32_t player_index) {
  // Index 1 reads entry 0 and index 3 reads entry 2, the last of the kAiPerPlayer entries.
  const int32_t entry = player_index < 1 ? 0 : player_index - 1;
  return table->at(static_cast<uint32_t>(entry));
}

}  // namespace

void AiInputSource_ctor(Frame &f, gref<AiInputSource> self, int32_t slot) {
  self->hazardScale = SlotFloat(f, kAiDefaultHazardScale);
  self->centreWeight = SlotFloat(f, kAiDefaultCentreWeight);
  self->scoreWeight = SlotFloat(f, kAiDefaultScoreWeight);
  self->decisionInterval = SlotFloat(f, kAiDefaultDecisionInterval);
  self->rowCount = kAiRowCount;
  self->rowOrigin = SlotFloat(f, kAiRowOrigin);
  self->columnOrigin = SlotFloat(f, kAiColumnOrigin);
  self->cellRounding = SlotFloat(f, kAiCellRounding);
  self->actionInterval = SlotFloat(f, kAiDefaultActionInterval);
  Array<int32_t> kinds = managed::NewArray<int32_t>(kAiRowKindCount);
  for (int32_t i = 0; i < kAiRowKindCount; ++i) {
    kinds->set(static_cast<uint32_t>(i), SlotInt(f, kAiRowKindTable + i));
  }
  self->rowKinds = kinds;
  self->homeColumn = kAiHomeColumn;
  // These three tables must exist before the first SetUpForLevel, which picks this player's
  // weights from them in the modes that use per-player tuning.
  self->hazardScales = FloatTable(f, kAiHazardScaleTable, kAiPerPlayer);
  self->scoreWeights = FloatTable(f, kAiScoreWeightTable, kAiPerPlayer);
  self->centreWeights = FloatTable(f, kAiCentreWeightTable, kAiPerPlayer);
  self->auxWeights = managed::NewArray<float>(kAiAuxWeights);
  self->auxTuningA = SlotFloat(f, kAiAuxTuningA);
  self->auxTuningB = SlotFloat(f, kAiAuxTuningB);
  fn::InputSource_ctor(f, gref<InputSource>(self.address), slot);
  // The source starts idle: Update may invoke this delegate at once, and it does nothing until the
  // second manager event binds the think method.
  self->decisionDelegate = Bound(f, self, kAiIdleMethod);
  // Set after the base constructor has run, so the mark stands whatever that constructor writes to
  // the base fields.
  self->base.isComputer = true;
}

void AiInputSource_Init(Frame &f, gref<AiInputSource> self, gref<PlayerCharacter> character) {
  stub::CentralManager_RegisterRoundObject(f, Manager(f), gref<Object>(self.address));
  // Stored before the set-up at the end of Init, which reads the character for its player index
  // and home column.
  self->character = character;
  const gref<ArrayOf<gref<GoalBay>>> goals(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kClassGoalBay)));
  self->goals = goals;
  self->goalIndex = stub::Random_Range(f, 0, static_cast<int32_t>(goals->length()));
  // The lane values by z offset from the character, one unit per row; entry 0
  // lies one unit behind the character.
  const gref<ArrayOf<gref<SteadyMover>>> lanes(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kAiClassLane)));
  // One entry more than there are lanes, because entry 0 is taken by the row behind the character.
  // Three lanes give four entries, for offsets -1 to 2.
  Array<float> by_offset = managed::NewArray<float>(static_cast<int32_t>(lanes->length()) + 1);
  self->laneValuesByOffset = by_offset;
  const float own_z =
      stub::Transform_get_position(f, stub::Component_get_transform(f, character.address)).z;
  for (uint32_t i = 0; i < lanes->length(); ++i) {
    const gref<SteadyMover> lane = lanes->at(i);
    const float dz =
        script::ToSingle(script::Widen(PositionOf(f, lane.address).z) - script::Widen(own_z));
    // The sum is done in 64 bits so that adding 1 to a saturated offset cannot wrap. A lane 2
    // units ahead gets entry 3. Offsets outside the table are skipped, and of two lanes with the
    // same offset the later one found wins.
    const int64_t k = static_cast<int64_t>(stub::Mathf_RoundToInt(f, dz)) + 1;
    if (k >= 0 && k < static_cast<int64_t>(by_offset->length())) {
      by_offset->set(static_cast<uint32_t>(k), lane->speed);
    }
  }
  self->initCounter = 0;
  // Comes last because the analysis depends on the character stored above; it also replaces the
  // goals and draws the goal index again.
  fn::AiInputSource_SetUpForLevel(f, self);
}

// Each frame either holds still, counts the timer down or runs the bound decision. The choice
// itself lies in the delegate, which the manager events swap, so this method does not need to know
// which planner is active.
void AiInputSource_Update(Frame &f, gref<AiInputSource> self) {
  const int32_t state = stub::CentralManager_GetGameState(f, Manager(f));
  if (state == kAiIdleStateA || state == kAiIdleStateB) {
    // Clears any direction left from the last decision, so no hop is held through these states.
    // The timer is not touched and resumes from the same value.
    self->base.buttonState.buttons = 0;
    return;
  }
  const gref<PlayerCharacter> character = self->character.get();
  if (!Live(f, character.address)) return;
  const gref<RotationFollower> carry(character->flagComponent.raw);
  if (!carry) managed::ThrowNullReference();
  // Refreshed before the timer check, so a decision made this frame, and the target-distance score
  // it may call, see the current value.
  self->characterCarried = static_cast<bool>(carry->Displaced);
  // The frame whose step brings the timer down to the threshold still only clears the buttons; the
  // decision runs on the next frame.
  if (self->decisionTimer > SlotFloat(f, kAiDecisionThreshold)) {
    // Scaling by the manager's time factor makes the wait follow game speed: at a factor of 0.5
    // the same interval takes twice as many seconds of frame time, and at 0 the timer stands
    // still.
    const double step = script::Widen(stub::Time_get_deltaTime(f)) *
                        script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
    self->decisionTimer = script::ToSingle(script::Widen(self->decisionTimer) - step);
    // Zeroing the word on each waiting frame turns a chosen direction into a short press instead
    // of a held button.
    self->base.buttonState.buttons = 0;
    return;
  }
  managed::InvokeDelegate(f, self->decisionDelegate.get());
  // Reloaded after the decision, from the interval as it is then, so a decision that changes the
  // interval affects its own wait. Any remainder below the threshold is dropped.
  self->decisionTimer = self->decisionInterval.get();
}

// Leaves the button word as it finds it; clearing is left to Update.
void AiInputSource_Idle(Frame &, gref<AiInputSource>) {}

// Rebuilds the row tables from the objects now in the scene, then picks a goal and the tuning of
// the game mode. The tables are new on each call, so lists fetched from an earlier call no longer
// describe the level.
void AiInputSource_SetUpForLevel(Frame &f, gref<AiInputSource> self) {
  const gref<ArrayOf<gref<GoalBay>>> goals(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kClassGoalBay)));
  self->goals = goals;
  self->playerCount = stub::CentralManager_GetPlayerCount(f, Manager(f));
  const int32_t rows = self->rowCount;
  const ClassHandle object_class = SlotClass(f, kClassObject);
  const ClassHandle float_class = managed::PrimitiveClass<float>();
  self->rowHazards = RowLists(rows, object_class);
  self->rowCarriers = RowLists(rows, object_class);
  // Shared by two kinds of object, so position matters: the extent of carrier j in a row is at the
  // row's hazard count plus j. With 2 hazards in a row, carrier 1 has extent 3. The hazard loop
  // must therefore finish before the carrier loop starts.
  self->rowExtents = RowLists(rows, float_class);
  self->moveWeights = managed::NewArray<float>(kAiMoveCount);

  // Hazards with a parent and a name other than the two excluded ones.
  const gref<ArrayOf<gref<Object>>> hazards(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kAiClassHazard)));
  for (uint32_t i = 0; i < hazards->length(); ++i) {
    const uint32_t h = hazards->at(i).address;
    const uint32_t parent = stub::Transform_get_parent(f, stub::Component_get_transform(f, h));
    if (!Live(f, parent)) continue;
    const StringRef name = stub::Object_get_name(f, h);
    if (stub::String_op_Equality(f, name, SlotString(f, kAiExcludedHazardNames)) ||
        stub::String_op_Equality(f, name, SlotString(f, kAiExcludedHazardNames + 1))) {
      continue;
    }
    // The row is clamped, so a hazard outside the grid is filed under row 0 or the last row
    // instead of being dropped.
    const int32_t r = RowOf(f, self, PositionOf(f, h));
    stub::List_Add(f, RowList(self->rowHazards.get(), r), h);
    const float width = MeasuredWidth(f, parent, SlotFloat(f, kAiHazardInitialWidth));
    // Added in the same pass as the hazard itself, which keeps the two lists in step: hazard j of
    // a row has extent j. A `continue` between the two additions would shift the later extents.
    AddFloat(f, RowList(self->rowExtents.get(), r),
             script::ToSingle(script::Widen(width) / script::Widen(SlotFloat(f, kAiHazardDivisor)) +
                              script::Widen(SlotFloat(f, kAiHazardMargin))));
  }

  // Lane speeds: the last active lane of a row sets it.
  Array<float> speeds = managed::NewArray<float>(rows);
  // A fresh array starts at 0, so a row without an active lane reads as not moving.
  self->rowSpeeds = speeds;
  const gref<ArrayOf<gref<SteadyMover>>> lanes(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kAiClassLane)));
  for (uint32_t i = 0; i < lanes->length(); ++i) {
    const gref<SteadyMover> lane = lanes->at(i);
    if (!stub::GameObject_get_activeSelf(f, stub::Component_get_gameObject(f, lane.address))) {
      continue;
    }
    // The clamp in RowOf keeps the index inside the array, so lanes beyond the grid write to an
    // edge row.
    speeds->set(static_cast<uint32_t>(RowOf(f, self, PositionOf(f, lane.address))), lane->speed);
  }

  // Carriers, except those whose parent or grandparent carries the marker (both
  // must exist).
  const gref<ArrayOf<gref<Object>>> carriers(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kAiClassCarrier)));
  const ClassHandle marker = SlotClass(f, kAiClassCarrierMarker);
  for (uint32_t i = 0; i < carriers->length(); ++i) {
    const uint32_t k = carriers->at(i).address;
    const uint32_t parent = stub::Transform_get_parent(f, stub::Component_get_transform(f, k));
    if (Live(f, parent)) {
      const uint32_t grandparent = stub::Transform_get_parent(f, parent);
      if (Live(f, grandparent) && (Live(f, stub::Component_GetComponent(f, grandparent, marker)) ||
                                   Live(f, stub::Component_GetComponent(f, parent, marker)))) {
        continue;
      }
    }
    // Unlike a hazard, a carrier without a parent is still filed here.
    const int32_t r = RowOf(f, self, PositionOf(f, k));
    stub::List_Add(f, RowList(self->rowCarriers.get(), r), k);
    // A carrier without a parent has no renderers to measure: it keeps the
    // initial width.
    const float width =
        MeasuredWidth(f, Live(f, parent) ? parent : 0, SlotFloat(f, kAiCarrierInitialWidth));
    // The margin is subtracted here but added for hazards, so the same margin value moves the two
    // kinds of extent in opposite directions.
    AddFloat(
        f, RowList(self->rowExtents.get(), r),
        script::ToSingle(script::Widen(width) / script::Widen(SlotFloat(f, kAiCarrierDivisor)) -
                         script::Widen(SlotFloat(f, kAiCarrierMargin))));
  }

  // The goal aimed at. A level without goals keeps the last goal column.
  self->goalIndex = stub::Random_Range(f, 0, static_cast<int32_t>(goals->length()));
  if (goals->length() > 0) {
    self->goalColumn =
        ColumnOf(self, PositionOf(f, goals->at(static_cast<uint32_t>(self->goalIndex)).address));
  }

  // The tuning of the game mode. Only the modes that take the per-player weights
  // read the character's player index (a missing character fails there).
  const gref<PlayerCharacter> character = self->character.get();
  auto player_index = [&]() -> int32_t {
    if (!character) managed::ThrowNullReference();
    return character->playerIndex;
  };
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  // This is the array already stored in moveWeights, so `fill` changes the field's contents in
  // place.
  Array<float> weights = self->moveWeights.get();
  auto fill = [&](uint32_t first) {
    for (int32_t w = 0; w < kAiMoveCount; ++w) {
      weights->set(static_cast<uint32_t>(w), SlotFloat(f, first + w));
    }
  };
  auto per_player = [&]() {
    const int32_t i = player_index();
    self->centreWeight = PerPlayer(self->centreWeights.get(), i);
    self->hazardScale = PerPlayer(self->hazardScales.get(), i);
    self->scoreWeight = PerPlayer(self->scoreWeights.get(), i);
  };
  // Each branch sets the action, the cell score and the base move costs together. They belong to
  // one mode, so a new mode has to supply all three or it keeps the delegates of the previous
  // set-up.
  if (mode == kAiModeA) {
    self->actionDelegate = Bound(f, self, kAiDoActionOnTaggedTargetMethod);
    self->cellScoreDelegate = BoundScore(f, self, kAiScoreCellClaimMethod);
    fill(kAiMoveWeightsA);
    per_player();
  } else if (mode == kAiModeB) {
    self->actionDelegate = Bound(f, self, kAiDoActionOnRivalMethod);
    self->cellScoreDelegate = BoundScore(f, self, kAiScoreTargetDistanceMethod);
    fill(kAiMoveWeightsB);
    // Only the centre weight is replaced in this mode; hazardScale and scoreWeight keep the values
    // they had.
    self->centreWeight = SlotFloat(f, kAiModeBCentreWeight);
  } else if (mode == kAiModeC) {
    self->actionDelegate = Bound(f, self, kAiDoActionMethod);
    self->cellScoreDelegate = BoundScore(f, self, kAiScoreFlatMethod);
    fill(kAiMoveWeightsC);
    per_player();
  } else {
    self->actionDelegate = Bound(f, self, kAiDoActionMethod);
    self->cellScoreDelegate = BoundScore(f, self, kAiScoreAnyTargetDistanceMethod);
    fill(kAiMoveWeightsD);
    const float centre = stub::Random_RangeFloat(f, SlotFloat(f, kAiCentreOffsetLow),
                                                 SlotFloat(f, kAiCentreOffsetHigh));
    self->centreWeight = Add(self->centreWeight, script::Widen(centre));
    const float hazard = stub::Random_RangeFloat(f, SlotFloat(f, kAiHazardOffsetLow),
                                                 SlotFloat(f, kAiHazardOffsetHigh));
    self->hazardScale = Add(self->hazardScale, script::Widen(hazard));
  }
  if (Live(f, character.address)) {
    // Player index 1 gets column 10 and index 3 gets column 12, so each character has a different
    // home. Without a live character the column stays as it was.
    self->homeColumn = ColumnPlus(player_index(), kAiHomeColumnOffset);
  }
}

// --- Actions ---

void AiInputSource_DoAction(Frame &f, gref<AiInputSource> self) {
  fn::PlayerCharacter_UseAction(f, self->character.get());
}

// Draws a random tagged object once and keeps it while it lives. If none is found the target stays
// unset and the next call searches again. The character's action is used in either case.
void AiInputSource_DoActionOnTaggedTarget(Frame &f, gref<AiInputSource> self) {
  if (!Live(f, self->actionTarget.raw)) {
    const gref<ArrayOf<gref<Object>>> found(
        stub::GameObject_FindGameObjectsWithTag(f, SlotString(f, kAiTargetTag)));
    self->taggedTargets = found;
    if (found->length() > 0) {
      const int32_t r = stub::Random_Range(f, 0, static_cast<int32_t>(found->length()));
      self->actionTarget = found->at(static_cast<uint32_t>(r));
    }
  }
  fn::PlayerCharacter_UseAction(f, self->character.get());
}

// The action, then the rival: kept while the character's action needs one,
// dropped when it no longer does, drawn among the other players when it needs
// one and has none. When no other player index exists below the player count,
// no rival is drawn (the draw could never end).
void AiInputSource_DoActionOnRival(Frame &f, gref<AiInputSource> self) {
  const gref<PlayerCharacter> character = self->character.get();
  fn::PlayerCharacter_UseAction(f, character);
  // Asked after the action was used, so the answer reflects the state that the action left behind.
  const bool needs = stub::PlayerCharacter_NeedsTarget(f, character);
  if (Live(f, self->actionTarget.raw)) {
    // Dropping a rival ends the call; a new one can be drawn on the next call at the earliest.
    if (!needs) self->actionTarget = gref<Object>();
    return;
  }
  if (!needs) return;
  const int32_t own = character->playerIndex;
  const int32_t count = self->playerCount;
  // With 4 players and own index 2, the draw repeats until it gives 0, 1 or 3. With a count of 1
  // and own index 0, only 0 could come up, so the method returns first.
  const bool other_exists = count >= 2 || (count == 1 && own != 0);
  if (!other_exists) return;
  int32_t k = stub::Random_Range(f, 0, count);
  while (k == own) k = stub::Random_Range(f, 0, count);
  self->actionTarget = gref<Object>(fn::CentralManager_GetActiveCharacterObject(f, Manager(f), k));
}

// --- Cell scores ---

float AiInputSource_ScoreFlat(Frame &f, gref<AiInputSource>, float, float) {
  // The same score for each cell, so this term expresses no preference between them.
  return SlotFloat(f, kAiFlatScore);
}

// The tests run from the character's state to the cell to the target, and the first that applies
// decides. A distance is returned only for a character that is free to go, a cell below the row
// limit and a live target.
float AiInputSource_ScoreTargetDistance(Frame &f, gref<AiInputSource> self, float row,
                                        float column) {
  const gref<PlayerCharacter> character = self->character.get();
  if (Live(f, character.address) &&
      stub::PlayerCharacter_GetCollectedCount(f, character) >= kAiCollectedLimit) {
    return SlotFloat(f, kAiUnavailableScore);
  }
  if (self->characterCarried) return SlotFloat(f, kAiUnavailableScore);
  if (row >= SlotFloat(f, kAiTargetRowLimit)) return SlotFloat(f, kAiUnavailableScore);
  if (!Live(f, self->actionTarget.raw)) return SlotFloat(f, kAiNoTargetScore);
  return GridDistance(f, self, self->actionTarget.raw, row, column);
}

// Casts a ray at the cell and asks whether it meets a trigger that this player does not own yet.
float AiInputSource_ScoreCellClaim(Frame &f, gref<AiInputSource> self, float row, float column) {
  const Vector3 p = CharacterPosition(f, self);
  const int32_t cr = RawRow(self, p);
  const int32_t cc = ColumnOf(self, p);
  // The origin is the character's position shifted by whole cells, which keeps its offset within
  // the cell. A character at x 4.2 in column 4 probing column 6 casts from x 6.2. Height is the
  // character's plus a fixed probe height.
  const Vector3 origin{
      script::ToSingle(script::Widen(p.x) +
                       script::Widen(script::ToSingle(script::Widen(column) - cc))),
      script::ToSingle(script::Widen(p.y) + script::Widen(SlotFloat(f, kAiClaimProbeHeight))),
      script::ToSingle(script::Widen(p.z) +
                       script::Widen(script::ToSingle(script::Widen(row) - cr)))};
  // The raycast fills this frame-allocated record; it is read only after a hit is reported.
  const uint32_t hit = f.AllocValue(RaycastHit{});
  if (stub::Physics_Raycast(f, origin, SlotVector(f, kAiClaimProbeDirection), hit,
                            SlotFloat(f, kAiClaimProbeLength),
                            static_cast<int32_t>(kAiClaimLayerMask))) {
    const uint32_t collider = gref<RaycastHit>(hit)->collider.raw;
    const gref<TwoStateTrigger> trigger(stub::GameObject_GetComponent(
        f, stub::Component_get_gameObject(f, collider), SlotClass(f, kAiClassTrigger)));
    if (Live(f, trigger.address)) {
      const int32_t owner = trigger->index;
      const gref<PlayerCharacter> character = self->character.get();
      // Owners count from 1, so player index 1 owns triggers marked 2. For it 0, 1, 3 and 4 are
      // claimable. The unsigned cast turns a negative owner into a huge number, so one comparison
      // rejects both ends.
      if (owner != character->playerIndex + 1 &&
          static_cast<uint32_t>(owner) <= kAiMaxTriggerOwner) {
        return SlotFloat(f, kAiClaimableScore);
      }
    }
  }
  return SlotFloat(f, kAiNotClaimableScore);
}

float AiInputSource_ScoreAnyTargetDistance(Frame &f, gref<AiInputSource> self, float row,
                                           float column) {
  const gref<AiInputSourceStatics> targets = AiTargets(f);
  // Order is priority: the source's own action target comes before the two shared ones, and the
  // first live object decides even if a later one is nearer.
  for (const uint32_t candidate :
       {self->actionTarget.raw, targets->TargetObject.raw, targets->VariantAiTarget.raw}) {
    if (Live(f, candidate)) return GridDistance(f, self, candidate, row, column);
  }
  // With no target each call draws a whole number from 0 to 4, since the upper bound is exclusive,
  // so cells are ranked by chance.
  return static_cast<float>(stub::Random_Range(f, 0, 5));
}

// Height is ignored. No root is taken of the sum, so a result should be compared only with limits
// expressed in the same measure.
float AiInputSource_PlanarDistance(Frame &f, gref<AiInputSource>, Vector3 a, Vector3 b) {
  const float dx = script::ToSingle(script::Widen(a.x) - script::Widen(b.x));
  const float dz = script::ToSingle(script::Widen(a.z) - script::Widen(b.z));
  return script::ToSingle(script::Widen(Pow(f, dx, SlotFloat(f, kAiDistanceExponentX))) +
                          script::Widen(Pow(f, dz, SlotFloat(f, kAiDistanceExponentZ))));
}

// --- Manager events, by position ---

void AiInputSource_OnManagerEvent1(Frame &f, gref<AiInputSource> self) {
  fn::AiInputSource_SetUpForLevel(f, self);
}
// The event that starts the thinking. The level is analysed first, so the think method is not
// bound until the row tables match the current scene.
void AiInputSource_OnManagerEvent2(Frame &f, gref<AiInputSource> self) {
  fn::AiInputSource_SetUpForLevel(f, self);
  self->decisionDelegate = Bound(f, self, kAiThinkMethod);
}
void AiInputSource_OnManagerEvent3(Frame &f, gref<AiInputSource> self) {
  // Refreshes the level data but leaves the bound decision alone, so an idle source stays idle and
  // a thinking one goes on with new tables.
  fn::AiInputSource_SetUpForLevel(f, self);
}
void AiInputSource_OnManagerEvent4(Frame &f, gref<AiInputSource> self) {
  fn::AiInputSource_SetUpForLevel(f, self);
}
void AiInputSource_OnManagerEvent5(Frame &f, gref<AiInputSource> self) {
  // In mode B the current decision stays bound through this event; in the other modes the source
  // goes idle.
  if (stub::CentralManager_GetMode(f, Manager(f)) != kAiModeB) {
    self->decisionDelegate = Bound(f, self, kAiIdleMethod);
  }
}
void AiInputSource_OnManagerEvent6(Frame &f, gref<AiInputSource> self) {
  // Goes idle whatever the mode, until the second event binds the think method again.
  self->decisionDelegate = Bound(f, self, kAiIdleMethod);
}
