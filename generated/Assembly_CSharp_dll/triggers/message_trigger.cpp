// MessageTrigger: every entering object is sent the message, except that in one-shot mode the
// objects with the trigger's tag share one shot; objects with another tag keep getting it until
// the spent trigger has removed itself.
#include "triggers/message_trigger.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"

void MessageTrigger_ctor(Frame& f, gref<MessageTrigger> self) {
  self->messageName = SlotString(f, kMtMessageName);
  self->triggerTag = PlayerTag(f);
}

// The component is removed, not its game object.
void MessageTrigger_DestroyWhenSpent(Frame& f, gref<MessageTrigger> self) {
  if (self->fired && self->onceOnly) stub::Object_Destroy(f, self.address);
}

void MessageTrigger_HandleContact(Frame& f, gref<MessageTrigger> self, gref<Object> other) {
  const uint32_t game_object = stub::Component_get_gameObject(f, other.address);
  if (self->onceOnly &&
      stub::String_op_Equality(f, stub::GameObject_get_tag(f, game_object), self->triggerTag)) {
    if (self->fired) return;
    self->fired = true;
  }
  const StringRef message = self->messageName;
  if (message) stub::GameObject_SendMessageOptions(f, game_object, message, kDontRequireReceiver);
}
