#include "triggers/sound_switch_trigger.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "triggers/find_contact_character.h"

void SoundSwitchTrigger_ctor(Frame& f, gref<SoundSwitchTrigger> self) {
  self->contactTag = PlayerTag(f);
}

// Without a source to start nothing happens, not even the stop (a destroyed source counts as
// none). The same source as both is started and stopped at once.
void SoundSwitchTrigger_HandleContact(Frame& f, gref<SoundSwitchTrigger> self, gref<Object> other) {
  if (stub::Object_op_Equality(f, self->startSource.get().address, 0)) return;
  const auto tag = stub::GameObject_get_tag(f, stub::Component_get_gameObject(f, other.address));
  if (!stub::String_op_Equality(f, tag, self->contactTag.get())) return;
  stub::AudioSource_Play(f, self->startSource.get().address);
  if (stub::Object_op_Inequality(f, self->stopSource.get().address, 0)) {
    stub::AudioSource_Stop(f, self->stopSource.get().address);
  }
}
