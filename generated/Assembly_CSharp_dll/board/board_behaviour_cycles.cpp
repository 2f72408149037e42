// BoardBehaviour's spawn cycles, one per family of modes: A (mode 5) and B (mode 3) with a
// regular and a special template and the class-wide counts, C (every other mode) with one
// template and the board's own spawn limit. Each tick runs one branch per frame: a regular spawn,
// a special spawn or the countdown of the timers by the game-scaled frame time; a frame with a
// spawn does not count down.
#include "computer_players/ai_input_source.h"
#include "board/board_behaviour.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/math.h"
#include "sound/sound_manager.h"

namespace {

// The frame time times the manager's time factor, both fetched anew.
double GameStep(Frame& f) {
  return script::Widen(stub::Time_get_deltaTime(f)) *
         script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
}

void CountDown(Frame& f, be<float>& timer) {
  timer = script::ToSingle(script::Widen(timer) - GameStep(f));
}

// Cycles A and B: both timers, the special one first.
void CountDownBoth(Frame& f) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  CountDown(f, s->SpecialTimer);
  CountDown(f, s->RegularTimer);
}

gref<be<int32_t>> Word(uint32_t address) { return gref<be<int32_t>>(address); }

uint32_t Template(gref<BoardBehaviour> self) {
  return self->prefabs.get()->at(static_cast<uint32_t>(self->prefabIndex.get())).address;
}

// Cycles A and B: the current template copied at the position with the template's rotation,
// then activated.
uint32_t ActiveCopyAt(Frame& f, gref<BoardBehaviour> self, Vector3 position) {
  const uint32_t prefab = Template(self);
  const Quaternion rotation =
      stub::Transform_get_rotation(f, stub::GameObject_get_transform(f, prefab));
  const uint32_t copy = managed::CastClass(stub::Object_InstantiateAt(f, prefab, position, rotation),
                                           SlotClass(f, kClassGameObject));
  stub::GameObject_SetActive(f, copy, true);
  return copy;
}

// Cycles A and B record the copy under the column its position lies in.
void RecordByPosition(Frame& f, gref<BoardBehaviour> self, Vector3 position, uint32_t rounding,
                      uint32_t copy) {
  const int32_t slot = managed::SaturatingToInt32(
      script::Widen(position.z) - script::Widen(self->origin.z) + script::Widen(SlotFloat(f, rounding)));
  self->spawnedByColumn.get()->set(static_cast<uint32_t>(slot), gref<Object>(copy));
}

// The last step of every spawn: the next template (wrapping) and one more copy.
void Advance(gref<BoardBehaviour> self) {
  self->prefabIndex = self->prefabIndex + 1;
  if (static_cast<uint32_t>(self->prefabIndex.get()) >= self->prefabs.get()->length()) {
    self->prefabIndex = 0;
  }
  self->spawnCount = self->spawnCount + 1;
}

Vector3 SlotVector(Frame& f, uint32_t first) {
  return Vector3{SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

}  // namespace

// Cycle A: a regular spawn takes the special copy off first and counts against the special
// limit too; a special spawn waits until the regular quota is met.
void BoardBehaviour_TickCycleA(Frame& f, gref<BoardBehaviour> self) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  if (s->RegularTimer <= SlotFloat(f, kBbCycleARegularThreshold) &&
      s->RegularCount < s->RegularQuota && s->OnBoardCount < s->MaxOnBoard) {
    fn::BoardBehaviour_RemoveSpecial(f, self);
    self->prefabIndex = kBoardRegularTemplate;
    fn::BoardBehaviour_SpawnCycleA(f, self);
    s->RegularTimer = self->spawnInterval.get();
    s->RegularCount = s->RegularCount + 1;
    s->OnBoardCount = s->OnBoardCount + 1;
    s->SpecialCount = s->SpecialCount + 1;
  } else if (s->SpecialTimer <= SlotFloat(f, kBbCycleASpecialThreshold) &&
             s->SpecialCount < s->SpecialLimit && s->RegularCount >= s->RegularQuota) {
    self->prefabIndex = kBoardSpecialTemplate;
    fn::BoardBehaviour_SpawnCycleA(f, self);
    s->RegularTimer = self->spawnInterval.get();
    s->SpecialCount = s->SpecialCount + 1;
  } else {
    CountDownBoth(f);
  }
}

// Anywhere on the grid; every copy becomes the computer players' target, with a sound at it.
void BoardBehaviour_SpawnCycleA(Frame& f, gref<BoardBehaviour> self) {
  const uint32_t column_ref = f.Alloc(4, 4);
  *Word(column_ref) = stub::Random_Range(f, 0, self->columns);
  const int32_t row = stub::Random_Range(f, 0, self->rows);
  const Vector3 position = fn::BoardBehaviour_CellPosition(f, self, column_ref, row);
  const uint32_t copy = ActiveCopyAt(f, self, position);
  AiTargets(f)->TargetObject = gref<Object>(copy);
  RecordByPosition(f, self, position, kBbCycleARounding, copy);
  const Vector3 at = stub::Transform_get_position(f, stub::GameObject_get_transform(f, copy));
  const gref<SoundManager> sound = stub::SoundManager_get_Instance(f);
  if (self->prefabIndex == kBoardSpecialTemplate) {
    stub::SoundManager_PlayEffectAt(f, sound, kBoardSpecialSpawnSound, at);
    fn::BoardBehaviour_RemoveSpecial(f, self);  // the previous special copy
    self->specialObject = gref<Object>(copy);
  } else {
    stub::SoundManager_PlayEffectAt(f, sound, kBoardRegularSpawnSound, at);
  }
  Advance(self);
}

// Cycle B: the special copy has a timer of its own and does not wait for the regular quota.
void BoardBehaviour_TickCycleB(Frame& f, gref<BoardBehaviour> self) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  if (s->RegularTimer <= SlotFloat(f, kBbCycleBRegularThreshold) &&
      s->RegularCount < s->RegularQuota && s->OnBoardCount < s->MaxOnBoard) {
    self->prefabIndex = kBoardRegularTemplate;
    fn::BoardBehaviour_SpawnCycleB(f, self);
    s->RegularTimer = self->spawnInterval.get();
    s->RegularCount = s->RegularCount + 1;
    s->OnBoardCount = s->OnBoardCount + 1;
  } else if (s->SpecialCount < s->SpecialLimit &&
             s->SpecialTimer <= SlotFloat(f, kBbCycleBSpecialThreshold)) {
    self->prefabIndex = kBoardSpecialTemplate;
    fn::BoardBehaviour_SpawnCycleB(f, self);
    s->SpecialTimer = SlotFloat(f, kBbCycleBSpecialReset);
    s->SpecialCount = s->SpecialCount + 1;
  } else {
    CountDownBoth(f);
  }
}

// Never the outermost columns and rows; a column above 6 goes to an anchor when there is one
// (the copy then rides it) and to a low column otherwise. Copies lose their rigid body.
void BoardBehaviour_SpawnCycleB(Frame& f, gref<BoardBehaviour> self) {
  const uint32_t column_ref = f.Alloc(4, 4);
  const uint32_t anchor_ref = f.Alloc(4, 4);
  *Word(column_ref) = stub::Random_Range(f, 1, self->columns - 1);
  const int32_t row = stub::Random_Range(f, 1, self->rows - 1);
  *Word(anchor_ref) = 0;
  const bool anchored = stub::List_get_Count(f, self->anchors.get()) > 0;
  Vector3 position;
  if (Word(column_ref)->get() >= kBoardFirstAnchoredColumn && !anchored) {
    *Word(column_ref) = stub::Random_Range(f, kBoardFallbackColumnFrom, kBoardFallbackColumnTo);
    position = fn::BoardBehaviour_CellPosition(f, self, column_ref, row);
  } else if (Word(column_ref)->get() >= kBoardFirstAnchoredColumn) {
    position = fn::BoardBehaviour_AnchorPosition(f, self, column_ref, row, anchor_ref);
  } else {
    position = fn::BoardBehaviour_CellPosition(f, self, column_ref, row);
  }
  const uint32_t copy = ActiveCopyAt(f, self, position);
  RecordByPosition(f, self, position, kBbCycleBRounding, copy);
  const uint32_t t = stub::GameObject_get_transform(f, copy);
  if (Word(column_ref)->get() >= kBoardFirstAnchoredColumn &&
      stub::List_get_Count(f, self->anchors.get()) > 0) {
    stub::Transform_set_parent(f, t, stub::List_get_Item(f, self->anchors.get(), Word(anchor_ref)->get()));
    stub::Transform_set_localPosition(f, t, SlotVector(f, kBbCycleBAnchored));
  }
  stub::Object_Destroy(f, stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassRigidbody)));
  Advance(self);
}

// Cycle C: at most spawnLimit copies after each reset, one each time the timer runs out.
void BoardBehaviour_TickCycleC(Frame& f, gref<BoardBehaviour> self) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  if (s->RegularTimer <= SlotFloat(f, kBbCycleCThreshold) && self->spawnCount < self->spawnLimit) {
    fn::BoardBehaviour_SpawnCycleC(f, self);
    s->RegularTimer = self->spawnInterval.get();
    return;
  }
  CountDown(f, s->RegularTimer);
}

// Row 7, at an anchor when there are any, else at a low column from 1 to 5; the copy keeps its
// rigid body and is recorded under the column the search chose.
void BoardBehaviour_SpawnCycleC(Frame& f, gref<BoardBehaviour> self) {
  const uint32_t column_ref = f.Alloc(4, 4);
  const uint32_t anchor_ref = f.Alloc(4, 4);
  *Word(column_ref) = 0;
  *Word(anchor_ref) = 0;
  const bool anchored = stub::List_get_Count(f, self->anchors.get()) > 0;
  Vector3 position;
  if (anchored) {
    position = fn::BoardBehaviour_AnchorPosition(f, self, column_ref, kBoardCycleCRow, anchor_ref);
  } else {
    *Word(column_ref) = stub::Random_Range(f, kBoardFallbackColumnFrom, kBoardFallbackColumnTo);
    position = fn::BoardBehaviour_CellPosition(f, self, column_ref, kBoardCycleCRow);
  }
  const int32_t column = Word(column_ref)->get();
  const uint32_t copy =
      managed::CastClass(stub::Object_Instantiate(f, Template(self)), SlotClass(f, kClassGameObject));
  stub::GameObject_SetActive(f, copy, true);
  self->spawnedByColumn.get()->set(static_cast<uint32_t>(column), gref<Object>(copy));
  const uint32_t t = stub::GameObject_get_transform(f, copy);
  stub::Transform_set_position(f, t, position);
  if (column >= kBoardFirstAnchoredColumn && anchored) {
    stub::Transform_set_parent(f, t, stub::List_get_Item(f, self->anchors.get(), Word(anchor_ref)->get()));
    stub::Transform_set_localPosition(f, t, SlotVector(f, kBbCycleCOffset));
  }
  Advance(self);
}
