// MoveProbeBehaviour: construction, the start probe and the row tables, the per-frame update
// (the hop under way with its landing snap, or the rest timer, the periodic hop from a random
// start and the escape hop in order when a hazard of the own row comes close), the two hop
// choices and the planar distance. Its hazard and lane kinds are the computer players'.
#include "motion/move_probe_behaviour.h"

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/math.h"
#include "utility/ray_query_helpers.h"
#include "motion/steady_mover.h"

namespace {

// Slot numbers, not values: Attempt looks each one up when it runs. vectors is the first of twelve
// consecutive slots, three for each of the four directions, while ground_vector is the first of
// three.
struct HopSet {
  uint32_t vectors, blocker_distance, ground_vector, ground_distance, margin, exponent;
};
// Both sets go through the same tests in Attempt and differ only in the slots they name, so one
// hop choice can be tuned without touching the other.
constexpr HopSet kInOrder{kMpOrderVectors,        kMpOrderBlockerDistance, kMpOrderGroundVector,
                          kMpOrderGroundDistance, kMpOrderMargin,          kMpOrderExponent};
constexpr HopSet kFromRandom{kMpRandomVectors,      kMpRandomBlockerDistance,
                             kMpRandomGroundVector, kMpRandomGroundDistance,
                             kMpRandomMargin,       kMpRandomExponent};

float TimeFactor(Frame& f) {
  return stub::CentralManager_GetTimeFactor(f, Manager(f));
}

uint32_t OwnTransform(Frame& f, gref<MoveProbeBehaviour> self) {
  return stub::Component_get_transform(f, self.address);
}
Vector3 OwnPosition(Frame& f, gref<MoveProbeBehaviour> self) {
  return stub::Transform_get_position(f, OwnTransform(f, self));
}
Vector3 PositionOf(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, stub::Component_get_transform(f, component));
}

// Reads x, y and z from three consecutive slots, so the slot order must stay x, y, z.
Vector3 SlotVector(Frame& f, uint32_t first) {
  return Vector3{SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

// rounding + (value - origin) in double precision, truncated with saturation, then clamped.
int32_t Cell(Frame& f, float value, float origin, float rounding, int32_t count) {
  // With a rounding of 0.5, an origin of -6 and a value of -3.2 this gives 0.5 + 2.8 = 3.3, so
  // cell 3. Saturation keeps a huge distance from wrapping round before the clamp.
  const int32_t raw = managed::SaturatingToInt32(script::Widen(rounding) +
                                                 (script::Widen(value) - script::Widen(origin)));
  // Points outside the grid count as the nearest edge cell: with 13 rows, a raw 20 becomes 12 and
  // a raw -4 becomes 0. Callers therefore cannot tell from the result that a point lies off the
  // board.
  return stub::Mathf_ClampInt(f, raw, 0, count - 1);
}
int32_t RowOf(Frame& f, gref<MoveProbeBehaviour> self, const Vector3& p) {
  return Cell(f, p.z, self->rowOrigin, self->cellRounding, self->rowCount);
}
int32_t ColumnOf(Frame& f, gref<MoveProbeBehaviour> self, const Vector3& p) {
  return Cell(f, p.x, self->columnOrigin, self->cellRounding, self->columnCount);
}

// A present hazard of the row within power(margin + the row's lane speed, exponent) of a point.
bool Threatened(Frame& f, gref<MoveProbeBehaviour> self, int32_t row, const Vector3& point,
                float margin, float exponent) {
  // The list is picked by the row a hazard had at Start, but the distance below uses its present
  // position.
  const gref<managed::List> hazards = self->rowHazards.get()->at(static_cast<uint32_t>(row));
  const int32_t n = stub::List_get_Count(f, hazards);
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t h = stub::List_get_Item(f, hazards, j);
    // The lists are never pruned here, so entries whose object has since been destroyed must be
    // skipped before their position is read.
    if (!stub::Object_op_Implicit(f, h)) continue;
    const float d = fn::MoveProbeBehaviour_PlanarDistance(f, self, point, PositionOf(f, h));
    const float speed = self->rowSpeeds.get()->at(static_cast<uint32_t>(row));
    const float limit = stub::Mathf_Pow(
        f, script::ToSingle(script::Widen(margin) + script::Widen(speed)), exponent);
    // Both sides are sums or powers without a root, so they compare only with each other, not with
    // world units. A NaN on either side makes the test false and the hazard does not count.
    if (limit >= d) return true;
  }
  return false;
}

// One attempt in direction k: true when the hop was committed.
bool Attempt(Frame& f, gref<MoveProbeBehaviour> self, const HopSet& set, int32_t k) {
  // Direction k takes three slots: k = 2 reads the slots at offsets 6, 7 and 8.
  const Vector3 hop = SlotVector(f, set.vectors + 3 * static_cast<uint32_t>(k));
  const Vector3 p = OwnPosition(f, self);
  const Vector3 t = stub::Vector3_op_Addition(f, p, hop);
  const int32_t r = RowOf(f, self, t);
  // The first ray runs from the present position along the hop; the second starts at the landing
  // point. A hit on either one rejects the direction.
  if (fn::RayQueryHelpers_RaycastMask4000(f, p, hop, SlotFloat(f, set.blocker_distance))) {
    return false;
  }
  if (fn::RayQueryHelpers_RaycastMask10(f, t, SlotVector(f, set.ground_vector),
                                        SlotFloat(f, set.ground_distance))) {
    return false;
  }
  // The clamp in RowOf yields -1 when rowCount is 0, and rowCount could differ from the table's
  // length, so the index is checked before Threatened uses it.
  if (r < 0 || static_cast<uint32_t>(r) >= self->rowHazards.get()->length()) return false;
  if (Threatened(f, self, r, t, SlotFloat(f, set.margin), SlotFloat(f, set.exponent))) {
    return false;
  }
  // The model faces the hop before the hop is recorded: without a model no hop starts.
  if (!self->model) managed::ThrowNullReference();
  stub::Transform_set_forward(f, stub::GameObject_get_transform(f, self->model.raw),
                              stub::Vector3_get_normalized(f, f.AllocValue(hop)));
  self->hopDirection = hop;
  self->hopping = true;
  return true;
}

}  // namespace

void MoveProbeBehaviour_ctor(Frame& f, gref<MoveProbeBehaviour> self) {
  self->rowCount = kMpRowCount;
  self->columnCount = kMpColumnCount;
  self->rowOrigin = SlotFloat(f, kMpRowOrigin);
  self->columnOrigin = SlotFloat(f, kMpColumnOrigin);
  self->cellRounding = SlotFloat(f, kMpCellRounding);
  self->hopInterval = SlotFloat(f, kMpHopInterval);
}

// Builds the row tables once. RowOf depends on the origins, rounding and counts, so these must
// have their final values before this runs.
void MoveProbeBehaviour_Start(Frame& f, gref<MoveProbeBehaviour> self) {
  if (fn::RayQueryHelpers_RaycastMask10(f, OwnPosition(f, self), SlotVector(f, kMpStartProbeVector),
                                        SlotFloat(f, kMpStartProbeDistance))) {
    // Leaving before the tables exist works because the engine does not call Update on a disabled
    // behaviour.
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  self->hopTimer = SlotFloat(f, kMpFirstDelay);
  self->hopProgress = SlotFloat(f, kMpInitialProgress);
  const ClassHandle hazard_class = SlotClass(f, kAiClassHazard);
  const gref<ArrayOf<gref<Object>>> hazards(managed::CastClass(
      stub::Object_FindObjectsOfType(f, hazard_class), managed::ArrayClassOf(hazard_class)));
  const ClassHandle list_class = managed::ListClassOf(SlotClass(f, kClassObject));
  const gref<ArrayOf<gref<managed::List>>> rows(managed::NewArray(list_class, self->rowCount));
  for (int32_t r = 0; r < self->rowCount; ++r) {
    // Every row gets its own list, even an empty one, so lookups by row need no null test.
    rows->set(static_cast<uint32_t>(r), managed::NewList(list_class));
  }
  self->rowHazards = rows;
  for (uint32_t i = 0; i < hazards->length(); ++i) {
    const uint32_t h = hazards->at(i).address;
    stub::List_Add(f, rows->at(static_cast<uint32_t>(RowOf(f, self, PositionOf(f, h)))), h);
  }
  const ClassHandle lane_class = SlotClass(f, kAiClassLane);
  const gref<ArrayOf<gref<SteadyMover>>> lanes(managed::CastClass(
      stub::Object_FindObjectsOfType(f, lane_class), managed::ArrayClassOf(lane_class)));
  Array<float> speeds = managed::NewArray<float>(self->rowCount);
  self->rowSpeeds = speeds;
  for (uint32_t i = 0; i < lanes->length(); ++i) {
    const gref<SteadyMover> lane = lanes->at(i);
    // If several lanes fall into one row, the last one found sets its speed. Rows without a lane
    // keep the zero of a new managed array.
    speeds->set(static_cast<uint32_t>(RowOf(f, self, PositionOf(f, lane.address))), lane->speed);
  }
}

// A hop under way takes the whole frame and the rest timer stands still meanwhile, so the full
// interval is waited out after landing. Hazards are checked only in a frame where the timer has
// run out.
void MoveProbeBehaviour_Update(Frame& f, gref<MoveProbeBehaviour> self) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  const uint32_t own = OwnTransform(f, self);
  if (self->hopping) {
    // The rate times the frame time is rounded to 32 bits before the time factor is applied;
    // moving that rounding can change the last bits of the progress.
    self->hopProgress = script::ToSingle(
        script::Widen(self->hopProgress) +
        script::Widen(script::ToSingle(script::Widen(SlotFloat(f, kMpHopRate)) * dt)) *
            script::Widen(TimeFactor(f)));
    const Vector3 d = self->hopDirection;
    const Vector3 step = stub::Vector3_op_MultiplyVectorFloat(
        f,
        stub::Vector3_op_MultiplyVectorFloat(
            f, stub::Vector3_op_MultiplyVectorFloat(f, d, script::ToSingle(dt)),
            SlotFloat(f, kMpHopSpeed)),
        TimeFactor(f));
    stub::Transform_set_position(
        f, own, stub::Vector3_op_Addition(f, stub::Transform_get_position(f, own), step));
    if (self->hopProgress >= SlotFloat(f, kMpHopEnd)) {
      // Corrects the position by the difference between span and progress before the cell is
      // worked out. With a span of 1 and a progress of 1.04, back is -0.04 and the object moves
      // back by 4% of the hop vector.
      const float back = script::ToSingle(script::Widen(SlotFloat(f, kMpLandingSpan)) -
                                          script::Widen(self->hopProgress));
      stub::Transform_set_position(
          f, own,
          stub::Vector3_op_Addition(f, stub::Transform_get_position(f, own),
                                    stub::Vector3_op_MultiplyVectorFloat(f, d, back)));
      self->hopping = false;
      self->hopProgress = SlotFloat(f, kMpRestProgress);
      const Vector3 p = stub::Transform_get_position(f, own);
      const int32_t row = RowOf(f, self, p);
      const int32_t column = ColumnOf(f, self, p);
      // Only x and z snap to the cell; the height stays as the hop left it. With a column origin
      // of -10, column 4 gives x = -6.
      stub::Transform_set_position(
          f, own,
          Vector3{script::ToSingle(script::Widen(self->columnOrigin.get()) + column), p.y,
                  script::ToSingle(script::Widen(self->rowOrigin.get()) + row)});
    }
    return;
  }
  // A NaN timer counts as still resting, and the subtraction leaves it NaN.
  if (self->hopTimer > SlotFloat(f, kMpRestThreshold) || self->hopTimer != self->hopTimer) {
    self->hopTimer =
        script::ToSingle(script::Widen(self->hopTimer) - dt * script::Widen(TimeFactor(f)));
    return;
  }
  // Reloaded before any attempt, so when all directions fail the next try waits a full interval.
  // The value is assigned, not added, which drops any overshoot of the old timer.
  self->hopTimer = self->hopInterval.get();
  const int32_t row = RowOf(f, self, OwnPosition(f, self));
  // A hop committed here only sets the direction and flag; movement begins next frame. The check
  // below therefore still measures from the old cell, and a successful escape hop replaces the
  // direction just chosen.
  fn::MoveProbeBehaviour_TryHopRandom(f, self);
  if (row <= 0 || static_cast<uint32_t>(row) >= self->rowHazards.get()->length()) return;
  const gref<managed::List> hazards = self->rowHazards.get()->at(static_cast<uint32_t>(row));
  const int32_t n = stub::List_get_Count(f, hazards);
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t h = stub::List_get_Item(f, hazards, j);
    if (!stub::Object_op_Implicit(f, h)) continue;
    const float d =
        fn::MoveProbeBehaviour_PlanarDistance(f, self, OwnPosition(f, self), PositionOf(f, h));
    const float speed = self->rowSpeeds.get()->at(static_cast<uint32_t>(row));
    const float limit = stub::Mathf_Pow(
        f,
        script::ToSingle(script::Widen(SlotFloat(f, kMpEscapeMarginBase)) + script::Widen(speed)),
        SlotFloat(f, kMpEscapeExponent));
    if (d <= limit) {
      // One close hazard is enough: the hop choice does not depend on which hazard it was, so the
      // rest are not examined.
      fn::MoveProbeBehaviour_TryHopInOrder(f, self);
      return;
    }
  }
}

// Directions 0 to 3 in order; any failed test moves on to the next one.
void MoveProbeBehaviour_TryHopInOrder(Frame& f, gref<MoveProbeBehaviour> self) {
  for (int32_t i = 0; i < 4; ++i) {
    if (Attempt(f, self, kInOrder, i)) return;
  }
}

// At most four attempts from a random direction on, each failure moving on to the next one
// (after 3 comes 0).
void MoveProbeBehaviour_TryHopRandom(Frame& f, gref<MoveProbeBehaviour> self) {
  // The integer range excludes its upper bound, so k is 0 to 3. A start of 2 tries 2, 3, 0, 1.
  int32_t k = stub::Random_Range(f, 0, 4);
  for (int32_t attempt = 0; attempt < 4; ++attempt) {
    if (Attempt(f, self, kFromRandom, k)) return;
    k = k == 3 ? 0 : k + 1;
  }
}

// Ignores height and takes no root: with both exponents at 2, offsets of 3 and 4 would give 25,
// not 5. The differences keep their sign, so a negative one with a fractional exponent gives NaN.
float MoveProbeBehaviour_PlanarDistance(Frame& f, gref<MoveProbeBehaviour>, Vector3 a, Vector3 b) {
  const float dx = script::ToSingle(script::Widen(a.x) - script::Widen(b.x));
  const float dz = script::ToSingle(script::Widen(a.z) - script::Widen(b.z));
  return script::ToSingle(
      script::Widen(stub::Mathf_Pow(f, dx, SlotFloat(f, kMpDistanceExponentX))) +
      script::Widen(stub::Mathf_Pow(f, dz, SlotFloat(f, kMpDistanceExponentZ))));
}
