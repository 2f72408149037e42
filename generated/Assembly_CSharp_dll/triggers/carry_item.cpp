// CarryItem: drifting (no carrier) -> riding (the first tagged contact) -> gone (every release
// destroys the item's game object). A riding item is never held to its bounds; after a detach
// or when its carrier is destroyed it drifts on from where it was left.
#include "triggers/carry_item.h"

#include "triggers/carry_receiver.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "player/managed/exception.h"

namespace {

bool Present(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

bool TaggedAsPlayer(Frame& f, gref<Object> other) {
  return stub::String_op_Equality(f, stub::Component_get_tag(f, other.address), PlayerTag(f));
}

}  // namespace

// Nothing to construct; the scene sets the fields.
void CarryItem_ctor(Frame&, gref<CarryItem>) {}

// The item's start does nothing.
void CarryItem_Start(Frame&, gref<CarryItem>) {}

// Two separate queries of the game state, 0 first: either ends the item, riding or not.
void CarryItem_Tick(Frame& f, gref<CarryItem> self) {
  if (stub::CentralManager_GetGameState(f, Manager(f)) == 0 ||
      stub::CentralManager_GetGameState(f, Manager(f)) == 3) {
    fn::CarryItem_Release(f, self);
    return;
  }
  const float step =
      script::ToSingle(script::Widen(stub::Time_get_deltaTime(f)) *
                       script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const uint32_t carrier = self->carrier.get().address;
  if (Present(f, carrier)) {
    const uint32_t carried_by = stub::GameObject_get_transform(f, carrier);
    const Vector3 at = stub::Transform_get_position(f, carried_by);
    const float y =
        script::ToSingle(script::Widen(at.y) + script::Widen(SlotFloat(f, kCiRideHeight)));
    stub::Transform_set_position(f, own, Vector3{at.x, y, at.z});
    stub::Transform_set_rotation(f, own, stub::Transform_get_rotation(f, carried_by));
    return;
  }
  const Vector3 p = stub::Transform_get_position(f, own);
  const double x = script::Widen(p.x);
  if (x <= script::Widen(self->minX) || x >= script::Widen(self->maxX)) {
    fn::CarryItem_Release(f, self);
    return;
  }
  const float moved = script::ToSingle(x + script::Widen(self->driftSpeed) * script::Widen(step));
  stub::Transform_set_position(f, own, Vector3{moved, p.y, p.z});
}

void CarryItem_Release(Frame& f, gref<CarryItem> self) {
  if (Present(f, self->carrier.get().address) &&
      Present(f, stub::Component_get_gameObject(f, self.address))) {
    self->carrier = gref<Object>();
  }
  if (stub::Object_op_Inequality(f, self.address, 0)) {
    stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
  }
}

void CarryItem_Detach(Frame& f, gref<CarryItem> self) {
  if (Present(f, self->carrier.get().address)) self->carrier = gref<Object>();
}

// Any object with the player tag becomes the carrier while there is none (a destroyed carrier
// counts as none); a riding item ignores further contacts.
void CarryItem_HandleContact(Frame& f, gref<CarryItem> self, gref<Object> other) {
  if (TaggedAsPlayer(f, other) && Present(f, self->carrier.get().address)) return;
  if (TaggedAsPlayer(f, other) && stub::Object_op_Equality(f, self->carrier.get().address, 0)) {
    self->carrier = gref<Object>(stub::Component_get_gameObject(f, other.address));
  }
}

void CarryItem_Discard(Frame& f, gref<CarryItem> self) { fn::CarryItem_Release(f, self); }

// The carrier's receiver is told before the release; a carrier without one raises the
// null-reference exception and the item stays.
void CarryItem_NotifyAndRelease(Frame& f, gref<CarryItem> self) {
  const uint32_t carrier = self->carrier.get().address;
  if (Present(f, carrier)) {
    const uint32_t receiver =
        stub::GameObject_GetComponent(f, carrier, SlotClass(f, kClassCarryReceiver));
    if (receiver == 0) managed::ThrowNullReference();
    stub::CarryReceiver_Notify(f, gref<CarryReceiver>(receiver));
  }
  fn::CarryItem_Release(f, self);
}
