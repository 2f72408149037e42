// StringFieldSwitch: the contact's tests, in order, and the two operations.
#include "string_field_switch.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

void StringFieldSwitch_ctor(Frame& f, gref<StringFieldSwitch> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void StringFieldSwitch_EmptyHook(Frame&, gref<StringFieldSwitch>) {}

// StringFieldSwitch::HandleContact: firstTarget is tested once, before anything else; the other
// party is looked at only then.
void StringFieldSwitch_HandleContact(Frame& f, gref<StringFieldSwitch> self, uint32_t other) {
  if (!stub::Object_op_Implicit(f, self->firstTarget.get().address)) return;
  if (stub::String_IsNullOrEmpty(f, self->matchName)) return;
  const StringRef name = stub::Object_get_name(f, stub::Component_get_gameObject(f, other));
  if (!stub::String_op_Equality(f, name, self->matchName)) return;
  stub::Animation_Play(f, self->firstTarget.get().address);
  if (stub::Object_op_Implicit(f, self->secondTarget.get().address)) {
    stub::AudioSource_Play(f, self->secondTarget.get().address);
  }
}

void StringFieldSwitch_ScriptBody(Frame&, gref<StringFieldSwitch>) {}
