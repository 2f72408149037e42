/*
 * Splits the contact test into a tag comparison and a component lookup, which callers can run
 * together or, with the tag already tested, as the lookup alone. The character versions fill in
 * the type name and class and end in the same generic lookup.
 */
#include "triggers/find_contact_character.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/class.h"
#include "character/player_character.h"

StringRef PlayerTag(Frame& f) { return SlotString(f, kPlayerTag); }

namespace {

// The tag half of the contact test: the tag read from where the trigger class reads it.
bool ContactHasTag(Frame& f, gref<Object> other, ContactTag where, StringRef tag) {
  const StringRef found = where == ContactTag::kCollider
                              ? stub::Component_get_tag(f, other.address)
                              : stub::GameObject_get_tag(
                                    f, stub::Component_get_gameObject(f, other.address));
  return stub::String_op_Equality(f, found, tag);
}

}  // namespace

uint32_t ContactComponentOf(Frame& f, gref<Object> other, StringRef type_name,
                            ClassHandle component_class) {
  const uint32_t game_object = stub::Component_get_gameObject(f, other.address);
  // The lookup goes by name alone, so this cast is what guarantees the class; finding nothing
  // passes through it as null.
  const uint32_t component = managed::CastClass(
      stub::GameObject_GetComponentByName(f, game_object, type_name), component_class);
  // A destroyed object can still have a non-zero address, so the engine's test decides here, not a
  // comparison with 0.
  return stub::Object_op_Implicit(f, component) ? component : 0;
}

gref<PlayerCharacter> ContactCharacterOf(Frame& f, gref<Object> other) {
  return gref<PlayerCharacter>(ContactComponentOf(f, other, SlotString(f, kCharacterTypeName),
                                                  SlotClass(f, kClassPlayerCharacter)));
}

uint32_t FindContactComponent(Frame& f, gref<Object> other, ContactTag where, StringRef tag,
                              StringRef type_name, ClassHandle component_class) {
  if (!ContactHasTag(f, other, where, tag)) return 0;
  return ContactComponentOf(f, other, type_name, component_class);
}

gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where,
                                           StringRef tag) {
  // Leaving before the lookup means an object with another tag never reaches the cast, and so
  // cannot raise its exception.
  if (!ContactHasTag(f, other, where, tag)) return nullptr;
  return ContactCharacterOf(f, other);
}

gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where) {
  return FindContactCharacter(f, other, where, PlayerTag(f));
}
