// TwoStateSender: one message per contact.
#include "two_state_sender.h"

#include "engine_stubs.h"

// Answers a contact with a single message to the other party's object, HandleContact choosing the
// message and its payload together; the constructor assigns neither payload.
void TwoStateSender_ctor(Frame& f, gref<TwoStateSender> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void TwoStateSender_EmptyHook(Frame&, gref<TwoStateSender>) {}

void TwoStateSender_HandleContact(Frame& f, gref<TwoStateSender> self, uint32_t other) {
  // The engine's own object test also counts a destroyed object as absent, so the fallback takes
  // over once primaryPayload is destroyed.
  const bool present = stub::Object_op_Implicit(f, self->primaryPayload.get().address);
  const uint32_t go = stub::Component_get_gameObject(f, other);
  if (present) {
    stub::GameObject_SendMessageArgument(f, go, SlotString(f, kTssPrimaryMessage),
                                         self->primaryPayload.get().address,
                                         kTssDontRequireReceiver);
  } else {
    // fallbackPayload is passed on untested, so the message goes out even without one.
    stub::GameObject_SendMessageArgument(f, go, SlotString(f, kTssFallbackMessage),
                                         self->fallbackPayload.get().address,
                                         kTssDontRequireReceiver);
  }
}

void TwoStateSender_ScriptBody(Frame&, gref<TwoStateSender>) {}
