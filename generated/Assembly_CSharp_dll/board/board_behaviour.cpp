// BoardBehaviour: construction, start, reset, the special copy's removal, the per-frame update,
// the listener handlers that switch the board on and off and the cell search (the spawn cycles
// are in board_behaviour_cycles.cpp).
// A reset rebinds the cycle and the templates from the current mode and empties the column
// record; copies spawned before stay in the scene.
#include "board/board_behaviour.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "manager/named_entry_list.h"
#include "player/managed/math.h"
#include "character/player_character.h"

// The counts, limits and timer behind this are class-wide, so a reset or stop of one board changes
// them for other boards too.
gref<BoardBehaviourStatics> BoardStatics(Frame& f) {
  return script::Statics<BoardBehaviourStatics>(f, SlotClass(f, kClassBoardBehaviour));
}

namespace {

uint32_t GameObjectOf(Frame& f, gref<BoardBehaviour> self) {
  return stub::Component_get_gameObject(f, self.address);
}

// A column is free when its slot is empty or its object has been destroyed.
bool ColumnFree(Frame& f, gref<BoardBehaviour> self, int32_t column) {
  const gref<Object> occupant = self->spawnedByColumn.get()->at(static_cast<uint32_t>(column));
  // The engine's inequality treats a destroyed object as null, so a slot frees itself without
  // being cleared.
  return !stub::Object_op_Inequality(f, occupant.address, 0);
}

// Inverse of the mapping in CellPosition: one unit of z is one column, counted from the origin.
// The rounding term is added before the conversion to an integer.
int32_t AnchorColumn(Frame& f, gref<BoardBehaviour> self, int32_t anchor, uint32_t rounding) {
  const uint32_t t = stub::List_get_Item(f, self->anchors.get(), anchor);
  const Vector3 p = stub::Transform_get_position(f, t);
  return managed::SaturatingToInt32(script::Widen(p.z) - script::Widen(self->origin.z) +
                                    script::Widen(SlotFloat(f, rounding)));
}

}  // namespace

void BoardBehaviour_ctor(Frame& f, gref<BoardBehaviour> self) {
  // ResetBoard writes the interval only for cycle B; in the other modes the board runs with the
  // value it already has.
  self->spawnInterval = SlotFloat(f, kBbDefaultInterval);
  self->spawnLimit = kBoardSpawnLimit;
  self->columns = kBoardColumns;
  self->rows = kBoardRowsConstructed;
}

void BoardBehaviour_cctor(Frame& f) { BoardStatics(f)->MaxOnBoard = kBoardMaxOnBoard; }

// The two listener operations the board leaves empty.
void BoardBehaviour_Idle(Frame&, gref<BoardBehaviour>) {}
void BoardBehaviour_IdleB(Frame&, gref<BoardBehaviour>) {}

void BoardBehaviour_RemoveSpecial(Frame& f, gref<BoardBehaviour> self) {
  if (!stub::Object_op_Implicit(f, self->specialObject.raw)) return;
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  if (s->SpecialCount > 0) s->SpecialCount = s->SpecialCount - 1;
  stub::Object_Destroy(f, self->specialObject.raw);  // the reference stays; it now tests false
}

void BoardBehaviour_Start(Frame& f, gref<BoardBehaviour> self) {
  self->soundEmitter =
      gref<Object>(stub::GameObject_GetComponent(f, GameObjectOf(f, self), SlotClass(f, kClassAudioSource)));
  stub::AudioSource_set_volume(f, self->soundEmitter.raw, SlotFloat(f, kBbEmitterVolume));
  // Keeps the engine from calling Update until Begin enables the board; the reset below still
  // runs, so the lists and arrays exist from the start.
  stub::Behaviour_set_enabled(f, self.address, false);
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
  fn::BoardBehaviour_ResetBoard(f, self);
}

void BoardBehaviour_ResetBoard(Frame& f, gref<BoardBehaviour> self) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  fn::BoardBehaviour_RemoveSpecial(f, self);
  // Back to 0 because the array built below may have one entry where the previous one had two.
  self->prefabIndex = 0;
  self->spawnCount = 0;
  s->OnBoardCount = 0;
  s->RegularCount = 0;
  s->SpecialCount = 0;
  self->origin = Vector3{SlotFloat(f, kBbOriginX), SlotFloat(f, kBbOriginY), SlotFloat(f, kBbOriginZ)};
  self->rows = kBoardRowsInPlay;
  self->columns = kBoardColumns;
  self->anchors = managed::NewListOf(SlotClass(f, kClassTransform));
  s->SpecialLimit = 0;
  const ClassHandle game_object = SlotClass(f, kClassGameObject);
  self->prefabs = managed::NewArray<gref<Object>>(game_object, 1);
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const int32_t children = stub::Transform_get_childCount(f, own);
  // Hiding the children comes before the tag search, so a direct child carrying the anchor tag is
  // not taken as an anchor.
  for (int32_t i = 0; i < children; ++i) {
    const uint32_t child = stub::Transform_GetChild(f, own, i);
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, child), false);
  }
  const gref<ArrayOf<gref<Object>>> entries = Manager(f)->namedEntries.get()->Slots.get();
  self->prefabs.get()->set(0, entries->at(1));
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  s->RegularQuota = 1;
  const gref<ArrayOf<gref<Object>>> found = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_FindGameObjectsWithTag(f, SlotString(f, kBbAnchorTag)));
  for (uint32_t i = 0; i < found->length(); ++i) {
    const uint32_t anchor = found->at(i).address;
    if (stub::GameObject_get_activeSelf(f, anchor)) {
      stub::List_Add(f, self->anchors.get(), stub::GameObject_get_transform(f, anchor));
    }
  }
  // Sized by the column count set above. Copies held only in the old record are out of
  // DestroyAll's reach from here on.
  self->spawnedByColumn = managed::NewArray<gref<Object>>(game_object, self->columns);
  // Entry 1 is slot 0 in both the one-template and the two-template array, so this stays right
  // whichever branch runs below.
  s->FirstPrefab = self->prefabs.get()->at(0);
  const ClassHandle callback = SlotClass(f, kClassCallback);
  // Cycles A and B allow one special copy and use two templates; B also has its own quota and
  // interval. Any other mode gets cycle C with a quota of 1, a special limit of 0 and the single
  // template.
  if (mode == kBoardModeCycleA || mode == kBoardModeCycleB) {
    s->RegularQuota = mode == kBoardModeCycleB ? kBoardCycleBQuota : 1;
    s->SpecialLimit = 1;
    self->spawnCycle = managed::NewDelegate(
        callback, self.address,
        SlotWord(f, mode == kBoardModeCycleA ? kBbTickCycleAMethod : kBbTickCycleBMethod));
    if (mode == kBoardModeCycleB) self->spawnInterval = SlotFloat(f, kBbCycleBInterval);
    const gref<ArrayOf<gref<Object>>> two = managed::NewArray<gref<Object>>(game_object, 2);
    self->prefabs = two;
    two->set(0, entries->at(1));
    two->set(1, entries->at(2));
  } else {
    self->spawnCycle = managed::NewDelegate(callback, self.address, SlotWord(f, kBbTickCycleCMethod));
  }
  // Read again because the branch above may have replaced the array. A copy made from an inactive
  // template starts inactive too, so it must be switched on to appear.
  const gref<ArrayOf<gref<Object>>> templates = self->prefabs.get();
  for (uint32_t i = 0; i < templates->length(); ++i) {
    stub::GameObject_SetActive(f, templates->at(i).address, false);
  }
}

// Runs the bound cycle. A board whose reset failed before binding one has none: it then does
// nothing rather than fail on every frame.
void BoardBehaviour_Update(Frame& f, gref<BoardBehaviour> self) {
  if (!self->spawnCycle.raw) return;
  managed::InvokeDelegate(f, self->spawnCycle.get());
}

// Stops only the updates: counts, anchors and spawned copies stay, unlike in StopA.
void BoardBehaviour_Suspend(Frame& f, gref<BoardBehaviour> self) {
  stub::Behaviour_set_enabled(f, self.address, false);
}

// Does not resume a suspended board: the reset starts the counts and the column record afresh.
void BoardBehaviour_Begin(Frame& f, gref<BoardBehaviour> self) {
  stub::Behaviour_set_enabled(f, self.address, true);
  fn::BoardBehaviour_ResetBoard(f, self);
}

void BoardBehaviour_StopA(Frame& f, gref<BoardBehaviour> self) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  stub::Behaviour_set_enabled(f, self.address, false);
  // ResetBoard does not touch this timer, so the full interval is put back here.
  s->RegularTimer = self->spawnInterval.get();
  stub::List_Clear(f, self->anchors.get());
  fn::BoardBehaviour_DestroyAll(f, self);
  fn::BoardBehaviour_RemoveSpecial(f, self);
  // RemoveSpecial lowers the count by one at most, and not at all without a live special object,
  // so it is zeroed outright.
  s->SpecialCount = 0;
}

void BoardBehaviour_StopB(Frame& f, gref<BoardBehaviour> self) { fn::BoardBehaviour_StopA(f, self); }

void BoardBehaviour_DestroyAll(Frame& f, gref<BoardBehaviour> self) {
  const gref<ArrayOf<gref<Object>>> record = self->spawnedByColumn.get();
  // The slots keep their references; ColumnFree reports them free once the objects are destroyed.
  for (uint32_t i = 0; i < record->length(); ++i) stub::Object_Destroy(f, record->at(i).address);
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  s->OnBoardCount = 0;
  s->RegularCount = 0;
  self->spawnCount = 0;
}

// column_ref is read as the wanted column and written with the one chosen. The search steps upward
// and wraps to 0: from 2, with 2 and 3 taken and 4 free and within the search range, it stores 4.
Vector3 BoardBehaviour_CellPosition(Frame& f, gref<BoardBehaviour> self, uint32_t column_ref,
                                    int32_t row) {
  const gref<be<int32_t>> word(column_ref);
  int32_t column = word->get();
  // The try limit ends the search on a full board; the column reached is then used even if it is
  // taken.
  for (int32_t tries = 0; !ColumnFree(f, self, column) && tries < kBoardCellSearchTries; ++tries) {
    column = column + 1;
    if (column > kBoardLastSearchColumn) column = 0;
  }
  *word = column;
  // Rows run along x and columns along z. With the origin at x 1, z 2, row 3 and column 4 give x
  // 4, z 6.
  return Vector3{script::ToSingle(script::Widen(self->origin.x) + static_cast<double>(row)),
                 SlotFloat(f, kBbCellHeight),
                 script::ToSingle(script::Widen(self->origin.z) + static_cast<double>(column))};
}

// Picks a random anchor whose column is free and reports both through the two references. Needs at
// least one anchor, since one is read before the count is tested.
Vector3 BoardBehaviour_AnchorPosition(Frame& f, gref<BoardBehaviour> self, uint32_t column_ref,
                                      int32_t row, uint32_t anchor_ref) {
  const gref<be<int32_t>> column(column_ref);
  const gref<be<int32_t>> anchor_word(anchor_ref);
  int32_t anchor = 0;
  const int32_t count = stub::List_get_Count(f, self->anchors.get());
  // The upper bound is exclusive: three anchors give 0, 1 or 2.
  anchor = stub::Random_Range(f, 0, count);
  int32_t candidate = AnchorColumn(f, self, anchor, kBbAnchorRoundingA);
  int32_t tries = 0;
  // Walks the anchors once round. With three anchors and a start at 2 it tries 0, 1, then 2 again,
  // and tries reaches 3, which selects the fallback below.
  while (!ColumnFree(f, self, candidate) && tries < count) {
    anchor = anchor + 1;
    if (anchor >= count) anchor = 0;
    candidate = AnchorColumn(f, self, anchor, kBbAnchorRoundingB);
    tries = tries + 1;
  }
  *anchor_word = anchor;
  *column = candidate;
  const Vector3 at = stub::Transform_get_position(f, stub::List_get_Item(f, self->anchors.get(), anchor));
  const uint32_t prefab = self->prefabs.get()->at(static_cast<uint32_t>(self->prefabIndex.get())).address;
  const Vector3 template_at =
      stub::Transform_get_position(f, stub::GameObject_get_transform(f, prefab));
  // The anchor supplies x and z, the template its own height. In the fallback a random column
  // replaces the candidate and CellPosition may move it on, while anchor_ref keeps the last anchor
  // tried.
  if (tries < count) return Vector3{at.x, template_at.y, at.z};
  *column = stub::Random_Range(f, kBoardFallbackColumnFrom, kBoardFallbackColumnTo);
  return fn::BoardBehaviour_CellPosition(f, self, column_ref, row);
}
