/*
 * Turns a contact into a component of the touched object: the tag is compared first, and only a
 * match leads to the look-up by type name on the same game object. Both character overloads end in
 * this general search, where zero means another tag or no live component.
 */
#include "find_contact_character.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/class.h"
#include "player_character.h"

StringRef PlayerTag(Frame& f) { return SlotString(f, kPlayerTag); }

uint32_t FindContactComponent(Frame& f, gref<Object> other, ContactTag where, StringRef tag,
                              StringRef type_name, ClassHandle component_class) {
  // Any value other than kCollider reads the tag through the contact's game object.
  const StringRef found = where == ContactTag::kCollider
                              ? stub::Component_get_tag(f, other.address)
                              : stub::GameObject_get_tag(
                                    f, stub::Component_get_gameObject(f, other.address));
  if (!stub::String_op_Equality(f, found, tag)) return 0;
  const uint32_t game_object = stub::Component_get_gameObject(f, other.address);
  const uint32_t component = managed::CastClass(
      stub::GameObject_GetComponentByName(f, game_object, type_name), component_class);
  // The engine's test also fails for a destroyed component whose reference is not null, so callers
  // get zero for that too.
  return stub::Object_op_Implicit(f, component) ? component : 0;
}

gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where,
                                           StringRef tag) {
  return gref<PlayerCharacter>(FindContactComponent(f, other, where, tag,
                                                    SlotString(f, kCharacterTypeName),
                                                    SlotClass(f, kClassPlayerCharacter)));
}

gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where) {
  return FindContactCharacter(f, other, where, PlayerTag(f));
}
