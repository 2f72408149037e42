#include "triggers/pickup_trigger.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "triggers/pickup_receiver.h"
#include "player/managed/exception.h"

void PickupTrigger_ctor(Frame&, gref<PickupTrigger>) {}

// The pickup's start does nothing.
void PickupTrigger_Start(Frame&, gref<PickupTrigger>) {}

// A tagged collider without a receiver raises the null-reference exception and leaves the pickup
// as it was; a trigger without a parent raises it after the receiver was told, and stays taken.
void PickupTrigger_HandleContact(Frame& f, gref<PickupTrigger> self, gref<Object> other) {
  if (self->taken) return;
  if (!stub::String_op_Equality(f, stub::Component_get_tag(f, other.address), PlayerTag(f))) {
    return;
  }
  const uint32_t receiver =
      stub::Component_GetComponent(f, other.address, SlotClass(f, kClassPickupReceiver));
  if (receiver == 0) managed::ThrowNullReference();
  stub::PickupReceiver_Notify(f, gref<PickupReceiver>(receiver));
  self->taken = true;
  const uint32_t parent =
      stub::Transform_get_parent(f, stub::Component_get_transform(f, self.address));
  if (parent == 0) managed::ThrowNullReference();
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, parent));
}
