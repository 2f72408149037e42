// ConditionalObjectCall: the platform check and the delayed removal.
#include "conditional_object_call.h"

#include "engine_stubs.h"

void ConditionalObjectCall_ctor(Frame& f, gref<ConditionalObjectCall> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void ConditionalObjectCall_RunCheck(Frame& f, gref<ConditionalObjectCall> self) {
  if (stub::Application_get_platform(f) != kCocPlatform) return;
  // Reached only on the matching platform, so the delay's slot is not read elsewhere. The whole
  // game object goes, not just this behaviour, and its other components with it.
  stub::Object_DestroyAfter(f, stub::Component_get_gameObject(f, self.address),
                            SlotFloat(f, kCocDelay));
}

void ConditionalObjectCall_ScriptBody(Frame&, gref<ConditionalObjectCall>) {}
