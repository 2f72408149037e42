// PopUpHazard: withdrawn (harmless) from start, up (dangerous, back at its place) after
// `popDelay`, destroyed after `upTime`. Both moves are jumps by `popDirection` x `popDistance`
// from wherever the object is at that moment. A NaN timer passes neither threshold.
#include "triggers/pop_up_hazard.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "character/player_character.h"

namespace {

uint32_t OwnTransform(Frame& f, gref<PopUpHazard> self) {
  return stub::Component_get_transform(f, self.address);
}

// position := position + popDirection x distance.
void Jump(Frame& f, gref<PopUpHazard> self, float distance) {
  const uint32_t t = OwnTransform(f, self);
  const Vector3 step = stub::Vector3_op_MultiplyVectorFloat(f, self->popDirection, distance);
  stub::Transform_set_position(
      f, t, stub::Vector3_op_Addition(f, stub::Transform_get_position(f, t), step));
}

}  // namespace

void PopUpHazard_ctor(Frame& f, gref<PopUpHazard> self) {
  self->popDelay = SlotFloat(f, kPuhPopDelay);
  self->popDirection = Vector3{SlotFloat(f, kPuhPopDirection), SlotFloat(f, kPuhPopDirection + 1),
                               SlotFloat(f, kPuhPopDirection + 2)};
  self->upTime = SlotFloat(f, kPuhUpTime);
}

void PopUpHazard_SetUp(Frame& f, gref<PopUpHazard> self) {
  Jump(f, self, script::ToSingle(-script::Widen(self->popDistance)));
  self->timer = self->popDelay;
  self->raised = false;
}

void PopUpHazard_Tick(Frame& f, gref<PopUpHazard> self) {
  const double step =
      script::Widen(stub::Time_get_deltaTime(f)) *
      script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f)));
  self->timer = script::ToSingle(script::Widen(self->timer) - step);
  const double timer = script::Widen(self->timer);
  if (timer <= script::Widen(SlotFloat(f, kPuhPopThreshold)) && !self->raised) {
    Jump(f, self, self->popDistance);
    self->raised = true;
    self->timer = self->upTime;
    return;
  }
  if (timer <= script::Widen(SlotFloat(f, kPuhRemovalThreshold)) && self->raised) {
    stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
  }
}

// Only a hazard that has popped up hits; the tag is the collider's own.
void PopUpHazard_HandleContact(Frame& f, gref<PopUpHazard> self, gref<Object> other) {
  if (!self->raised) return;
  const gref<PlayerCharacter> character = FindContactCharacter(f, other, ContactTag::kCollider);
  if (!character) return;
  stub::PlayerCharacter_Hit(f, character, stub::Component_get_gameObject(f, self.address));
}
