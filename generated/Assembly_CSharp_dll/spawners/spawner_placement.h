// The steps the level's event-toggled spawners share: their start (a template from the central
// manager's slot set, the listener registration), the switch of their enabled flag, the scaled
// countdown, the carrier lists and searches and the placement of a copy on a carrier. A carrier
// is a level object with the carrier tag; a reference is alive by the engine's truth test and
// "none" by its comparison with null (a destroyed object counts as none).
#pragma once

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "library.h"

namespace spawners {

// The carrier tag every spawner and the board's behaviours look for.
StringRef CarrierTag(Frame& f);

// Entry `index` of the central manager's slot set (the index tested against the array).
uint32_t SlotSetEntry(Frame& f, int32_t index);
// Joins the central manager's round-object list.
void RegisterListener(Frame& f, uint32_t behaviour);
void SetEnabled(Frame& f, uint32_t behaviour, bool enabled);

inline bool Alive(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }
inline bool IsNone(Frame& f, uint32_t object) { return stub::Object_op_Equality(f, object, 0u); }

// `value` less the frame time times the manager's time factor (the frame time read first).
float CountedDown(Frame& f, float value);

// A result of Instantiate as a game object: none passes, another object raises the invalid cast.
uint32_t AsGameObject(Frame& f, uint32_t object);
// A copy of the template with no placement (it keeps the template's position and rotation).
uint32_t PlainCopy(Frame& f, uint32_t prefab);
// The copy becomes the carrier's child at the local offset, so it rides along.
void PlaceOnCarrier(Frame& f, uint32_t copy, uint32_t carrier, Vector3 local_offset);
// Destroys the object's component of the class when it is alive; the object stays.
void RemoveComponent(Frame& f, uint32_t game_object, uint32_t class_slot);
// The component kinds a copy loses by where it is put: the patrol of a copy dropped at a random
// spot (its ground strip, a ShuttlePatrol) and the bobbing of a copy placed on a carrier (its
// carrier strip, a BobbingMotion); the copy itself stays.
void RemoveGroundStrip(Frame& f, uint32_t copy);
void RemoveCarrierStrip(Frame& f, uint32_t copy);
// Three consecutive float slots as a vector.
Vector3 SlotVector(Frame& f, uint32_t first_slot);
// The x of a random spot: a whole number from -5 to 4 (the engine's integer range [-5, 5)).
float RandomSpotX(Frame& f);
// A random spot at the height: x as above (drawn first), z the depth base plus a whole number of
// the engine's integer range [depth_min, depth_max).
Vector3 RandomSpot(Frame& f, float height, float depth_base, int32_t depth_min, int32_t depth_max);
// A copy of the template at the position with the identity rotation, as a game object.
uint32_t CopyAt(Frame& f, uint32_t prefab, Vector3 position);
// The world x of a game object's transform.
float WorldX(Frame& f, uint32_t game_object);

// The x size of the world bounding box of the object's renderer (the bounded component kind);
// false when it has no live renderer.
bool BoxWidth(Frame& f, uint32_t game_object, float* width);

// The objects the tag search returns for the carrier tag, in its order.
gref<ArrayOf<gref<Object>>> TaggedCarriers(Frame& f);
// The carrier list afresh: `each` is called for every tagged object in the search's order and
// appends it (with stub::List_Add) as often as its tests pass; a failure ends the refresh with
// what was appended before it.
template <typename Each>
void RebuildCarriers(Frame& f, ListRef carriers, Each&& each) {
  stub::List_Clear(f, carriers);
  const gref<ArrayOf<gref<Object>>> found = TaggedCarriers(f);
  for (uint32_t i = 0; i < found->length(); ++i) each(found->at(i).address);
}
// The carrier list afresh with every tagged object once.
void ListTaggedCarriers(Frame& f, ListRef carriers);
// The first listed carrier that is not none and has no child (the count read afresh each step),
// or -1.
int32_t FirstFreeCarrier(Frame& f, ListRef carriers);
// The first listed carrier that is not none and whose world x is not greater than the limit (the
// count read afresh each step), or -1.
int32_t FirstCarrierWithin(Frame& f, ListRef carriers, float x_limit);

}  // namespace spawners

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "spawners/spawner_placement.functions.inc"
#include "script/fragment.h"
