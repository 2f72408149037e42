// FindContactCharacter: the contact test that the player triggers run on the other collider of
// their trigger message. The entering object must carry the tag (the player tag literal, or a
// trigger's own tag) and a live player character under the character type name; a component of
// another class under that name raises the invalid-cast exception. The tag is read from one of
// two places, as each trigger class does: the collider's own tag or its game object's tag.
#pragma once

#include "library.h"

struct PlayerCharacter;

enum class ContactTag {
  kCollider,    // the other collider's own tag (the component's tag getter)
  kGameObject,  // the tag of the other collider's game object
};

// The tag of the player characters' objects, shared by every trigger that reacts to players.
StringRef PlayerTag(Frame& f);

// The entering player character, or null when the tag differs, no component answers the
// character type name, or the character fails the engine's truth test.
gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where,
                                           StringRef tag);
gref<PlayerCharacter> FindContactCharacter(Frame& f, gref<Object> other, ContactTag where);

// The same test for a component of another class: looked up under its type name, cast to its
// class. Returns the component, or 0.
uint32_t FindContactComponent(Frame& f, gref<Object> other, ContactTag where, StringRef tag,
                              StringRef type_name, ClassHandle component_class);

// The lookup half of the contact test, for a caller that has tested the tag itself: the
// component of the other collider's game object under the type name, cast to its class (a
// component of another class raises the invalid-cast exception); 0 when none answers or it fails
// the engine's truth test.
uint32_t ContactComponentOf(Frame& f, gref<Object> other, StringRef type_name,
                            ClassHandle component_class);
gref<PlayerCharacter> ContactCharacterOf(Frame& f, gref<Object> other);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/find_contact_character.functions.inc"
#include "script/fragment.h"
