// BoardBehaviour's class-wide spawners and removal counts. Both spawners cap the count so that
// OnBoardCount never passes MaxOnBoard, raise it before any copy exists, copy the regular
// template of the last reset and take the rigid body off each copy.
#include "board/board_behaviour.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "character/player_character.h"

namespace {

// Adds the whole request to OnBoardCount first, then takes the excess back from both. With 8 on
// the board, a cap of 10 and a request for 5, the sum is 13, the excess 3, the result 2 and the
// stored count 10. A full board yields 0, so the callers' loops do not run.
int32_t CappedCount(Frame& f, int32_t count) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  s->OnBoardCount = s->OnBoardCount + count;
  if (s->OnBoardCount > s->MaxOnBoard) {
    count = count - (s->OnBoardCount - s->MaxOnBoard);
    s->OnBoardCount = s->MaxOnBoard.get();
  }
  return count;
}

uint32_t CopyAt(Frame& f, Vector3 position) {
  const uint32_t copy = managed::CastClass(
      stub::Object_InstantiateAt(f, BoardStatics(f)->FirstPrefab.raw, position,
                                 stub::Quaternion_get_identity(f)),
      SlotClass(f, kClassGameObject));
  return copy;
}

void TakeOffBody(Frame& f, uint32_t copy) {
  stub::Object_Destroy(f, stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassRigidbody)));
}

// Reads five consecutive slots: the direction's x, y and z, then the two bounds of the random
// factor.
Vector3 Scaled(Frame& f, uint32_t direction) {
  const float factor =
      stub::Random_RangeFloat(f, SlotFloat(f, direction + 3), SlotFloat(f, direction + 4));
  return stub::Vector3_op_MultiplyVectorFloat(
      f, Vector3{SlotFloat(f, direction), SlotFloat(f, direction + 1), SlotFloat(f, direction + 2)},
      factor);
}

}  // namespace

// The position argument is ignored; places come from the tagged anchors alone.
void BoardBehaviour_SpawnAtAnchors(Frame& f, int32_t count, Vector3) {
  count = CappedCount(f, count);
  const gref<ArrayOf<gref<Object>>> anchors = gref<ArrayOf<gref<Object>>>(
      stub::GameObject_FindGameObjectsWithTag(f, SlotString(f, kBbAnchorTag)));
  const int32_t n = static_cast<int32_t>(anchors->length());
  const ClassHandle carried = SlotClass(f, kClassPlayerCharacter);
  for (int32_t made = 0; made < count; ++made) {
    int32_t index = stub::Random_Range(f, 0, n);
    // Walks on from the random start to the first anchor without a PlayerCharacter component. With
    // 3 anchors and a start of 2 it looks at 2, 0, 1; if all have one, the index is back at 2 and
    // that anchor is used anyway.
    for (int32_t step = 0; step < n; ++step) {
      const uint32_t anchor = anchors->at(static_cast<uint32_t>(index)).address;
      if (!stub::Object_op_Implicit(f, stub::GameObject_GetComponent(f, anchor, carried))) break;
      index = index + 1;
      if (index >= n) index = 0;
    }
    const uint32_t chosen = stub::GameObject_get_transform(f, anchors->at(static_cast<uint32_t>(index)).address);
    const Vector3 at = stub::Transform_get_position(f, chosen);
    const uint32_t copy = CopyAt(f, Vector3{at.x, SlotFloat(f, kBbAnchorSpawnHeight), at.z});
    const uint32_t t = stub::GameObject_get_transform(f, copy);
    stub::Transform_set_parent(f, t, chosen);
    // Must follow the parenting: the offset is relative to the anchor and replaces the position
    // given at the copying.
    stub::Transform_set_localPosition(
        f, t, Vector3{SlotFloat(f, kBbStaticOffset), SlotFloat(f, kBbStaticOffset + 1),
                      SlotFloat(f, kBbStaticOffset + 2)});
    TakeOffBody(f, copy);
  }
}

void BoardBehaviour_ScatterAround(Frame& f, int32_t count, Vector3 centre) {
  count = CappedCount(f, count);
  for (int32_t made = 0; made < count; ++made) {
    // The two factors are drawn separately for each copy, so copies of one call spread out around
    // the centre.
    const Vector3 a = Scaled(f, kBbScatterA);
    const Vector3 b = Scaled(f, kBbScatterB);
    const Vector3 at = stub::Vector3_op_Addition(f, stub::Vector3_op_Addition(f, centre, a), b);
    TakeOffBody(f, CopyAt(f, at));
  }
}

void BoardBehaviour_SpecialRemoved(Frame& f) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  // Keeps the count from going below zero, and leaves the timer alone when no special copy is
  // counted.
  if (s->SpecialCount < 1) return;
  s->SpecialCount = s->SpecialCount - 1;
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  if (mode == kBoardModeCycleA) s->SpecialTimer = SlotFloat(f, kBbSpecialDelayCycleA);
  if (mode == kBoardModeCycleB) s->SpecialTimer = SlotFloat(f, kBbSpecialDelayCycleB);
}

void BoardBehaviour_RegularsRemoved(Frame& f, int32_t count) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  // The delay restarts even when no regular copy is counted and the counts stay as they are.
  s->RegularTimer = SlotFloat(f, kBbRegularDelaySeveral);
  if (s->RegularCount <= 0) return;
  s->OnBoardCount = s->OnBoardCount - count;
  // The static spawners raise OnBoardCount alone, so it can exceed the quota. With a quota of 5,
  // going from 8 to 6 leaves RegularCount unchanged; going from 8 to 4 sets it to 4.
  if (s->OnBoardCount <= s->RegularQuota) s->RegularCount = s->OnBoardCount.get();
}

void BoardBehaviour_RegularRemoved(Frame& f) {
  const gref<BoardBehaviourStatics> s = BoardStatics(f);
  s->RegularTimer = SlotFloat(f, kBbRegularDelayOne);
  if (s->RegularCount <= 0) return;
  // Compared before the decrement: with a quota of 5, a removal at 6 lowers OnBoardCount only, and
  // the next one, at 5, lowers both.
  if (s->OnBoardCount <= s->RegularQuota) s->RegularCount = s->RegularCount - 1;
  s->OnBoardCount = s->OnBoardCount - 1;
}
