// OwnedHazard: the volume's two tests come first; a character already out of play is neither
// counted nor hit again; the owner's credit and the sound on the character come before the hit.
// The hazard never disarms itself: switching its volume off does.
#include "triggers/owned_hazard.h"

#include "triggers/box_volume_debug_drawing.h"
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"

// Nothing but the behaviour base.
void OwnedHazard_ctor(Frame&, gref<OwnedHazard>) {}

void OwnedHazard_cctor(Frame& f) {
  script::Statics<OwnedHazardStatics>(f, SlotClass(f, kClassOwnedHazard))->debugColour =
      DebugColourFrom(f, kOhDebugColour);
}

void OwnedHazard_CacheVolume(Frame& f, gref<OwnedHazard> self) {
  self->volume = gref<Object>(stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, self.address), SlotClass(f, kClassBoxCollider)));
}

void OwnedHazard_DrawDebugVolume(Frame& f, gref<OwnedHazard> self) {
  const Colour colour =
      script::Statics<OwnedHazardStatics>(f, SlotClass(f, kClassOwnedHazard))->debugColour;
  DrawBoxVolume(f, self.address, colour, self->volume);
}

void OwnedHazard_HandleContact(Frame& f, gref<OwnedHazard> self, gref<Object> other) {
  const uint32_t volume = self->volume.get().address;
  if (!stub::Object_op_Implicit(f, volume) || !stub::Collider_get_enabled(f, volume)) return;
  const gref<PlayerCharacter> character = FindContactCharacter(f, other, ContactTag::kGameObject);
  if (!character || character->dying) return;
  fn::CentralManager_AddPlayerCounter(f, Manager(f), self->ownerIndex,
                                      kOwnedHitEvent, 1);
  stub::SoundManager_PlayEffectOn(f, stub::SoundManager_get_Instance(f), kOwnedHitSound,
                                  character->tunedComponent.get().address);
  stub::PlayerCharacter_Hit(f, character, stub::Component_get_gameObject(f, self.address));
}

// The sound of the parent object, when it has one, is played.
void OwnedHazard_NotifyParent(Frame& f, gref<OwnedHazard> self) {
  const uint32_t parent = stub::Transform_get_parent(
      f, stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, self.address)));
  if (!stub::Object_op_Implicit(f, parent)) return;
  const uint32_t sound = stub::Component_GetComponent(f, parent, SlotClass(f, kClassAudioSource));
  if (stub::Object_op_Implicit(f, sound)) stub::AudioSource_Play(f, sound);
}
