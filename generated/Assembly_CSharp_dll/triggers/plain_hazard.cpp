#include "triggers/plain_hazard.h"

#include "triggers/box_volume_debug_drawing.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"
#include "character/player_character.h"
#include "sound/sound_manager.h"

void PlainHazard_ctor(Frame&, gref<PlainHazard>) {}

void PlainHazard_cctor(Frame& f) {
  script::Statics<PlainHazardStatics>(f, SlotClass(f, kClassPlainHazard))->debugColour =
      DebugColourFrom(f, kPhDebugColour);
}

void PlainHazard_DrawDebugVolume(Frame& f, gref<PlainHazard> self) {
  DrawBoxVolume(
      f, self.address,
      script::Statics<PlainHazardStatics>(f, SlotClass(f, kClassPlainHazard))->debugColour);
}

// The sound plays on every contact of a character, also one whose death has begun: what the hit
// then does is the character's business.
void PlainHazard_HandleContact(Frame& f, gref<PlainHazard> self, gref<Object> other) {
  const gref<PlayerCharacter> character = FindContactCharacter(f, other, ContactTag::kGameObject);
  if (!character) return;
  const Vector3 at =
      stub::Transform_get_position(f, stub::Component_get_transform(f, character.address));
  stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), kPlainHazardSound, at);
  stub::PlayerCharacter_Hit(f, character, stub::Component_get_gameObject(f, self.address));
}
