// Shared helpers of AiInputSource's sources: the grid rule, positions, the
// engine's truth test, the power function, tables of constant vectors and the
// float arithmetic of the cost sums.
#pragma once

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/goal_bay.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/math.h"
#include "player/managed/object.h"
#include "character/player_character.h"

namespace ai {

// The engine's truth test: set and not destroyed.
inline bool Live(Frame &f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// The transform of a game object or of a component.
inline uint32_t TransformOf(Frame &f, uint32_t object) {
  if (object && managed::ClassOf(object) == SlotClass(f, kClassGameObject)) {
    return stub::GameObject_get_transform(f, object);
  }
  return stub::Component_get_transform(f, object);
}
inline Vector3 PositionOf(Frame &f, uint32_t object) {
  return stub::Transform_get_position(f, TransformOf(f, object));
}
inline uint32_t GameObjectOf(Frame &f, uint32_t object) {
  if (object && managed::ClassOf(object) == SlotClass(f, kClassGameObject)) return object;
  return stub::Component_get_gameObject(f, object);
}

// A coordinate as a cell index: (value - origin + rounding) in double
// precision, truncated toward zero with saturation.
inline int32_t CellIndex(float value, float origin, float rounding) {
  return managed::SaturatingToInt32(script::Widen(value) - script::Widen(origin) +
                                    script::Widen(rounding));
}
inline int32_t RawRow(gref<AiInputSource> self, const Vector3 &p) {
  return CellIndex(p.z, self->rowOrigin, self->cellRounding);
}
// The row clamped to the grid with the engine's integer clamp.
inline int32_t RowOf(Frame &f, gref<AiInputSource> self, const Vector3 &p) {
  return stub::Mathf_ClampInt(f, RawRow(self, p), 0, self->rowCount - 1);
}
inline int32_t ColumnOf(gref<AiInputSource> self, const Vector3 &p) {
  return CellIndex(p.x, self->columnOrigin, self->cellRounding);
}
// Column sums and differences as the compiled code computes them (add, subf): they wrap at the
// ends of the 32-bit range, which a far or not-a-number position saturates the column to.
inline int32_t ColumnPlus(int32_t column, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(column) + static_cast<uint32_t>(by));
}
inline int32_t ColumnMinus(int32_t column, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(column) - static_cast<uint32_t>(by));
}

inline Vector3 CharacterPosition(Frame &f, gref<AiInputSource> self) {
  return PositionOf(f, self->character.raw);
}

inline float Pow(Frame &f, float value, float power) { return stub::Mathf_Pow(f, value, power); }

// cost + term, summed in double precision and stored as a float.
inline float Add(float cost, double term) { return script::ToSingle(script::Widen(cost) + term); }

// Three consecutive float constants as a vector; `count` of them as a table.
inline Vector3 SlotVector(Frame &f, uint32_t first) {
  return Vector3{SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

// The integer absolute value as the class library computes it (its minimum
// overflows).
inline int32_t AbsInt(int32_t v) {
  if (v == INT32_MIN) managed::Throw(managed::ExceptionKind::kOverflow);
  return v < 0 ? -v : v;
}

// Element k of a row's list of floats.
inline float ListFloat(Frame &f, gref<managed::List> list, int32_t k) {
  return std::bit_cast<float>(stub::List_get_Item(f, list, k));
}
inline gref<managed::List> RowList(gref<ArrayOf<gref<managed::List>>> rows, int32_t row) {
  if (!rows) managed::ThrowNullReference();
  return rows->at(static_cast<uint32_t>(row));
}

// The goal component of a goal (the bay on the goal's own object); none raises
// the null-reference error where it is read.
inline gref<GoalBay> GoalMarkerOf(Frame &f, uint32_t goal) {
  return gref<GoalBay>(
      stub::GameObject_GetComponent(f, GameObjectOf(f, goal), SlotClass(f, kClassGoalBay)));
}
inline bool GoalTaken(Frame &f, uint32_t goal) {
  const gref<GoalBay> marker = GoalMarkerOf(f, goal);
  if (!marker) managed::ThrowNullReference();
  return marker->closed;
}

}  // namespace ai
