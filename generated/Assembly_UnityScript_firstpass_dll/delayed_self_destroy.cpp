// DelayedSelfDestroy: the removal scheduled once at start; the waiting is the engine's.
#include "delayed_self_destroy.h"

#include "engine_stubs.h"

void DelayedSelfDestroy_ctor(Frame& f, gref<DelayedSelfDestroy> self) {
  self->delaySeconds = SlotFloat(f, kDsdDelaySeconds);
}

// DelayedSelfDestroy::ScheduleDestroy: DestroyNow by name after the delay.
void DelayedSelfDestroy_ScheduleDestroy(Frame& f, gref<DelayedSelfDestroy> self) {
  stub::MonoBehaviour_Invoke(f, self, SlotString(f, kDsdDestroyNowName), self->delaySeconds);
}

// DelayedSelfDestroy::DestroyNow: the children detached first when asked, then the game object.
void DelayedSelfDestroy_DestroyNow(Frame& f, gref<DelayedSelfDestroy> self) {
  if (self->detachChildrenFirst) {
    stub::Transform_DetachChildren(f, stub::Component_get_transform(f, self));
  }
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, self));
}
