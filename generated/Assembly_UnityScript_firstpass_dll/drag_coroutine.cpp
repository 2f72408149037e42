// DragCoroutine: its owner and distance, and a fresh enumerator with copies of them.
#include "drag_coroutine.h"

#include "drag_coroutine_enumerator.h"
#include "player/managed/object.h"
#include "spring_joint_dragger.h"

void DragCoroutine_ctor(Frame&, gref<DragCoroutine> self, gref<SpringJointDragger> owner,
                        float hold_distance) {
  self->dragOwner = owner;
  self->holdDistance = hold_distance;
}

// DragCoroutine::CreateEnumerator: a new enumerator in state 0 with the owner and the distance.
uint32_t DragCoroutine_CreateEnumerator(Frame& f, gref<DragCoroutine> self) {
  const auto enumerator =
      managed::New<DragCoroutineEnumerator>(SlotClass(f, kFpClassDragCoroutineEnumerator));
  fn::DragCoroutineEnumerator_ctor(f, enumerator);
  enumerator->dragOwner = self->dragOwner.get();
  enumerator->holdDistance = self->holdDistance;
  return enumerator.address;
}
