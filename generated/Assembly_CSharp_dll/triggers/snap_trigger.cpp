// SnapTrigger: a tagged character is placed at the target by its own placement (its input
// controller first); a tagged object that is no live character takes the target's rotation,
// then its position. Contacts are ignored while the target is missing or destroyed.
#include "triggers/snap_trigger.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "character/player_character.h"

// The fields come from the scene.
void SnapTrigger_ctor(Frame&, gref<SnapTrigger>) {}

// The manager's events reach the trigger and change nothing.
void SnapTrigger_RoundReset(Frame&, gref<SnapTrigger>) {}
void SnapTrigger_PlayStart(Frame&, gref<SnapTrigger>) {}
void SnapTrigger_RoundComplete(Frame&, gref<SnapTrigger>) {}
void SnapTrigger_NextRound(Frame&, gref<SnapTrigger>) {}
void SnapTrigger_GameOver(Frame&, gref<SnapTrigger>) {}
void SnapTrigger_Restart(Frame&, gref<SnapTrigger>) {}

void SnapTrigger_Register(Frame& f, gref<SnapTrigger> self) {
  stub::CentralManager_RegisterRoundObject(f, Manager(f), self);
}

void SnapTrigger_HandleContact(Frame& f, gref<SnapTrigger> self, gref<Object> other) {
  const uint32_t game_object = stub::Component_get_gameObject(f, other.address);
  if (!stub::String_op_Equality(f, stub::GameObject_get_tag(f, game_object), self->snapTag)) return;
  const uint32_t target = self->snapTarget.get().address;
  if (!stub::Object_op_Implicit(f, target)) return;
  // The character lookup of the contact test, whose tag test was made above (a component of
  // another class under the character's type name raises the invalid-cast exception).
  const gref<PlayerCharacter> character = ContactCharacterOf(f, other);
  if (character) {
    stub::PlayerCharacter_SnapToObject(f, character, stub::Component_get_gameObject(f, target));
    return;
  }
  const uint32_t moved = stub::GameObject_get_transform(f, game_object);
  const uint32_t pose = stub::Component_get_transform(f, target);
  stub::Transform_set_rotation(f, moved, stub::Transform_get_rotation(f, pose));
  stub::Transform_set_position(f, moved, stub::Transform_get_position(f, pose));
}
