// TriggerOccupantList: the occupants are the RotationFollowers of the player objects inside the
// trigger, listed once per entry. A carry step hands the carrier's travel to each in order: pinned
// to the trigger's position with the carrier's rotation, or moved by it and turned toward it.
//
// The carried flag: a follower's Displaced tells whether a carrier carries the character (the
// computer players plan their carried case on it, and the landing check stands down while it is
// set). Entering the trigger sets it and leaving clears it, matching the carried moves, which
// set it too; the opposite writes would leave it set after the character has stepped off and
// clear it as it steps on.
#include "carriers/trigger_occupant_list.h"

#include "triggers/box_volume_debug_drawing.h"
#include "manager/central_manager_ops.h"
#include "class_library_stubs.h"
#include "motion/diving_floater.h"
#include "engine_stubs.h"
#include "carriers/i_carried_object.h"
#include "player/managed/delegate.h"
#include "player/managed/math.h"
#include "carriers/rotation_follower.h"
#include "script/calls.h"

namespace {

ListRef OccupantsOf(gref<TriggerOccupantList> self) {
  const ListRef list = self->Occupants;
  if (!list) managed::ThrowNullReference();
  return list;
}
uint32_t OwnTransform(Frame& f, gref<TriggerOccupantList> self) {
  return stub::Component_get_transform(f, self.address);
}
bool IsPlayer(Frame& f, uint32_t collider) {
  return stub::String_op_Equality(
      f, stub::GameObject_get_tag(f, stub::Component_get_gameObject(f, collider)),
      SlotString(f, kToPlayerTag));
}
uint32_t ComponentOf(Frame& f, uint32_t collider, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, stub::Component_get_gameObject(f, collider),
                                       SlotClass(f, class_slot));
}

}  // namespace

void TriggerOccupantList_ctor(Frame& f, gref<TriggerOccupantList> self) {
  self->Occupants = managed::NewListOf(SlotClass(f, kClassICarriedObject));
}

void TriggerOccupantList_cctor(Frame& f) {
  script::Statics<TriggerOccupantListStatics>(f, SlotClass(f, kClassTriggerOccupantList))
      ->TriggerBoxColour = DebugColourFrom(f, kToBoxColour);
}

// The parent's local rotation is read once; the trigger's position afresh for each pinned one.
void TriggerOccupantList_CarryOccupants(Frame& f, gref<TriggerOccupantList> self,
                                        Vector3 direction, float step) {
  const Quaternion r = stub::Transform_get_localRotation(
      f, stub::Transform_get_parent(f, OwnTransform(f, self)));
  const ClassHandle iface = SlotClass(f, kClassICarriedObject);
  cm::ForEachInList(f, OccupantsOf(self), [&](uint32_t occupant) {
    const gref<Object> o(occupant);
    if (self->PinToTrigger) {
      const Vector3 p = stub::Transform_get_position(f, OwnTransform(f, self));
      script::CallInterface(f, o, {iface, "CarryPin"}, p, r, step);
    } else {
      script::CallInterface(f, o, {iface, "CarryMove"}, direction, step);
      script::CallInterface(f, o, {iface, "CarryTurn"}, r, step);
    }
  });
}

void TriggerOccupantList_RemoveOccupant(Frame& f, gref<TriggerOccupantList> self,
                                        gref<Object> occupant) {
  stub::List_Remove(f, OccupantsOf(self), occupant.address);
}

// A player's follower is listed and marked carried; strictly inside the depth band it is snapped
// to the rounded x.
void TriggerOccupantList_HandleTriggerEnter(Frame& f, gref<TriggerOccupantList> self,
                                            gref<Object> other) {
  if (!IsPlayer(f, other.address)) return;
  const gref<RotationFollower> follower(ComponentOf(f, other.address, kClassRotationFollower));
  if (!stub::Object_op_Implicit(f, follower.address)) return;
  follower->Displaced = true;
  stub::List_Add(f, OccupantsOf(self), follower.address);
  const uint32_t t = stub::Component_get_transform(f, follower.address);
  const Vector3 p = stub::Transform_get_position(f, t);
  if (p.z < SlotFloat(f, kToSnapUpperZ) && p.z > SlotFloat(f, kToSnapLowerZ)) {
    const float x = static_cast<float>(stub::Mathf_RoundToInt(f, p.x));
    stub::Transform_set_position(f, t, Vector3{x, p.y.get(), p.z.get()});
  }
}

// A player's follower is no longer carried and leaves the list (one entry); a non-player's
// DivingFloater is switched to sinking, the handler its Dive installs.
void TriggerOccupantList_HandleTriggerExit(Frame& f, gref<TriggerOccupantList> self,
                                           gref<Object> other) {
  if (IsPlayer(f, other.address)) {
    const gref<RotationFollower> follower(ComponentOf(f, other.address, kClassRotationFollower));
    if (!stub::Object_op_Implicit(f, follower.address)) return;
    follower->Displaced = false;
    stub::List_Remove(f, OccupantsOf(self), follower.address);
    return;
  }
  const gref<DivingFloater> floater(ComponentOf(f, other.address, kClassDivingFloater));
  if (!stub::Object_op_Implicit(f, floater.address)) return;
  floater->currentState = managed::NewDelegate(SlotClass(f, kClassCallback), floater.address,
                                               SlotWord(f, kDfSinkMethod));
}

void TriggerOccupantList_DrawTriggerBox(Frame& f, gref<TriggerOccupantList> self) {
  DrawBoxVolume(
      f, self.address,
      script::Statics<TriggerOccupantListStatics>(f, SlotClass(f, kClassTriggerOccupantList))
          ->TriggerBoxColour);
}
